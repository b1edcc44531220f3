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

   FileDialog();
   static void initPersistFields();
   /// No dialog exists to show: does nothing and reports no choice.
   virtual bool Execute();

   U8 getStyle() const { return mData.mStyle; }
   FileDialogData& getData() { return mData; }

   DECLARE_CONOBJECT(FileDialog);

private:
   static bool setChangePath(void* object, const char* data);
   static const char* getChangePath(void* object, const char* data);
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

private:
   static bool setMustExist(void* object, const char* data);
   static const char* getMustExist(void* object, const char* data);
   static bool setMultipleFiles(void* object, const char* data);
   static const char* getMultipleFiles(void* object, const char* data);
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

private:
   static bool setOverwritePrompt(void* object, const char* data);
   static const char* getOverwritePrompt(void* object, const char* data);
};

#endif
