#ifndef _KORVANE_LINUXFILEDIALOG_H_
#define _KORVANE_LINUXFILEDIALOG_H_

// The file-dialog script classes. There is no file-dialog user interface on
// this platform: the objects only keep their settings, and Execute shows
// nothing.

#include "console/simBase.h"
#include "platform/platformSemaphore.h"

struct FileDialogOpaqueData
{
   Semaphore* dialogSemaphore;
   FileDialogOpaqueData();
   ~FileDialogOpaqueData();
};

struct FileDialogData
{
   enum DialogStyle
   {
      FDS_OPEN = 0x01,
      FDS_SAVE = 0x02,
      FDS_OVERWRITEPROMPT = 0x04,
      FDS_MUSTEXIST = 0x08,
      FDS_MULTIPLEFILES = 0x10,
      FDS_CHANGEPATH = 0x20,
      FDS_BROWSEFOLDER = 0x40
   };

   U8 mStyle;
   StringTableEntry mFilters;
   StringTableEntry mFile;
   StringTableEntry mDefaultPath;
   StringTableEntry mDefaultFile;
   StringTableEntry mTitle;
   FileDialogOpaqueData* mOpaqueData;

   /// Default path: "Tools::FileDialogs::LastFilePath" when it names a
   /// directory, else the current directory; the other texts empty.
   FileDialogData();
   ~FileDialogData();
   FileDialogData(const FileDialogData&) = delete;
   FileDialogData& operator=(const FileDialogData&) = delete;
};

class FileDialog : public SimObject
{
   typedef SimObject Parent;

protected:
   FileDialogData mData;
   bool mChangePath;

public:
   /// Sets or clears a style bit from a boolean text.
   void setStyleBit(U8 bit, const char* value);
   /// "true" or "false" for a style bit.
   const char* styleBitText(U8 bit) const;

   /// Accessors of the bool fields, which live in the style bits: the setter
   /// stores there (and tells the console not to store), the getter reads there.
   template <U8 Bit> static bool setStyleField(void* object, const char* data)
   {
      static_cast<FileDialog*>(static_cast<SimObject*>(object))->setStyleBit(Bit, data);
      return false;
   }
   template <U8 Bit> static const char* getStyleField(void* object, const char*)
   {
      return static_cast<FileDialog*>(static_cast<SimObject*>(object))->styleBitText(Bit);
   }

   FileDialog();
   static void initPersistFields();
   /// No dialog exists to show: does nothing and reports no choice.
   virtual bool Execute();

   U8 getStyle() const { return mData.mStyle; }
   FileDialogData& getData() { return mData; }

   DECLARE_CONOBJECT(FileDialog);
};

class OpenFileDialog : public FileDialog
{
   typedef FileDialog Parent;

protected:
   bool mMustExist;
   bool mMultipleFiles;

public:
   OpenFileDialog();
   static void initPersistFields();
   DECLARE_CONOBJECT(OpenFileDialog);
};

class OpenFolderDialog : public OpenFileDialog
{
   typedef OpenFileDialog Parent;

public:
   StringTableEntry mMustExistInDir;

   OpenFolderDialog();
   static void initPersistFields();
   DECLARE_CONOBJECT(OpenFolderDialog);
};

class SaveFileDialog : public FileDialog
{
   typedef FileDialog Parent;

protected:
   bool mOverwritePrompt;

public:
   SaveFileDialog();
   static void initPersistFields();
   DECLARE_CONOBJECT(SaveFileDialog);
};

#endif
