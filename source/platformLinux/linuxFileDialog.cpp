#include "platformLinux/linuxFileDialog.h"

#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"

//------------------------------------------------------------------ data

FileDialogOpaqueData::FileDialogOpaqueData() : dialogSemaphore(new Semaphore(0)) {}

FileDialogOpaqueData::~FileDialogOpaqueData()
{
   delete dialogSemaphore;
}

FileDialogData::FileDialogData()
   : mStyle(0), mFilters(nullptr), mFile(nullptr), mDefaultPath(nullptr), mDefaultFile(nullptr), mTitle(nullptr),
     mOpaqueData(new FileDialogOpaqueData)
{
   const char* lastPath = Con::getVariable("Tools::FileDialogs::LastFilePath");
   if (lastPath && *lastPath && Platform::isDirectory(lastPath))
      mDefaultPath = StringTable->insert(lastPath);
   else
      mDefaultPath = Platform::getCurrentDirectory();
   mFilters = mFile = mDefaultFile = mTitle = StringTable->insert("");
}

FileDialogData::~FileDialogData()
{
   delete mOpaqueData;
}

//------------------------------------------------------------------ FileDialog

IMPLEMENT_CONOBJECT(FileDialog);

namespace
{
FileDialog* dialogOf(void* object)
{
   return static_cast<FileDialog*>(static_cast<SimObject*>(object));
}
}

FileDialog::FileDialog() : mChangePath(false)
{
   mData.mStyle = FileDialogData::FDS_OPEN | FileDialogData::FDS_MUSTEXIST;
}

void FileDialog::initPersistFields()
{
   addProtectedField("DefaultPath", TypeString, Offset(mData.mDefaultPath, FileDialog), &defaultProtectedSetFn,
                     &defaultProtectedGetFn, "Default Path when Dialog is shown");
   addProtectedField("DefaultFile", TypeString, Offset(mData.mDefaultFile, FileDialog), &defaultProtectedSetFn,
                     &defaultProtectedGetFn, "Default File when Dialog is shown");
   addProtectedField("FileName", TypeString, Offset(mData.mFile, FileDialog), &defaultProtectedSetFn,
                     &defaultProtectedGetFn, "Default File when Dialog is shown");
   addProtectedField("Filters", TypeString, Offset(mData.mFilters, FileDialog), &defaultProtectedSetFn,
                     &defaultProtectedGetFn, "Default File when Dialog is shown");
   addProtectedField("Title", TypeString, Offset(mData.mTitle, FileDialog), &defaultProtectedSetFn,
                     &defaultProtectedGetFn, "Default File when Dialog is shown");
   addProtectedField("ChangePath", TypeBool, Offset(mChangePath, FileDialog), &setChangePath, &getChangePath,
                     "True/False whether to set the working directory to the directory returned by the dialog");
   Parent::initPersistFields();
}

bool FileDialog::Execute()
{
   return false;
}

void FileDialog::setStyleBit(U8 bit, const char* value)
{
   if (dAtob(value))
      mData.mStyle |= bit;
   else
      mData.mStyle &= (U8)~bit;
}

const char* FileDialog::styleBitText(U8 bit) const
{
   return (mData.mStyle & bit) ? "true" : "false";
}

// The bool fields live in the style bits: the setters store there (and
// tell the console not to store), the getters read from there.
bool FileDialog::setChangePath(void* object, const char* data)
{
   dialogOf(object)->setStyleBit(FileDialogData::FDS_CHANGEPATH, data);
   return false;
}

const char* FileDialog::getChangePath(void* object, const char*)
{
   return dialogOf(object)->styleBitText(FileDialogData::FDS_CHANGEPATH);
}

//------------------------------------------------------------------ OpenFileDialog

IMPLEMENT_CONOBJECT(OpenFileDialog);

OpenFileDialog::OpenFileDialog() : mMustExist(true), mMultipleFiles(false)
{
   mData.mStyle = FileDialogData::FDS_OPEN | FileDialogData::FDS_MUSTEXIST;
}

void OpenFileDialog::initPersistFields()
{
   addProtectedField("MustExist", TypeBool, Offset(mMustExist, OpenFileDialog), &setMustExist, &getMustExist,
                     "True/False whether the file returned must exist or not");
   addProtectedField("MultipleFiles", TypeBool, Offset(mMultipleFiles, OpenFileDialog), &setMultipleFiles,
                     &getMultipleFiles, "True/False whether multiple files may be selected and returned or not");
   Parent::initPersistFields();
}

bool OpenFileDialog::setMustExist(void* object, const char* data)
{
   dialogOf(object)->setStyleBit(FileDialogData::FDS_MUSTEXIST, data);
   return false;
}

const char* OpenFileDialog::getMustExist(void* object, const char*)
{
   return dialogOf(object)->styleBitText(FileDialogData::FDS_MUSTEXIST);
}

bool OpenFileDialog::setMultipleFiles(void* object, const char* data)
{
   dialogOf(object)->setStyleBit(FileDialogData::FDS_MULTIPLEFILES, data);
   return false;
}

const char* OpenFileDialog::getMultipleFiles(void* object, const char*)
{
   return dialogOf(object)->styleBitText(FileDialogData::FDS_MULTIPLEFILES);
}

//------------------------------------------------------------------ OpenFolderDialog

IMPLEMENT_CONOBJECT(OpenFolderDialog);

OpenFolderDialog::OpenFolderDialog() : mMustExistInDir(StringTable->insert(""))
{
   mData.mStyle = FileDialogData::FDS_OPEN | FileDialogData::FDS_OVERWRITEPROMPT | FileDialogData::FDS_BROWSEFOLDER;
}

void OpenFolderDialog::initPersistFields()
{
   addField("fileMustExist", TypeFilename, Offset(mMustExistInDir, OpenFolderDialog),
            "File that must in selected folder for it to be valid");
   Parent::initPersistFields();
}

//------------------------------------------------------------------ SaveFileDialog

IMPLEMENT_CONOBJECT(SaveFileDialog);

SaveFileDialog::SaveFileDialog() : mOverwritePrompt(true)
{
   mData.mStyle = FileDialogData::FDS_SAVE | FileDialogData::FDS_OVERWRITEPROMPT;
}

void SaveFileDialog::initPersistFields()
{
   addProtectedField("OverwritePrompt", TypeBool, Offset(mOverwritePrompt, SaveFileDialog), &setOverwritePrompt,
                     &getOverwritePrompt,
                     "True/False whether the dialog should prompt before accepting an existing file name");
   Parent::initPersistFields();
}

bool SaveFileDialog::setOverwritePrompt(void* object, const char* data)
{
   dialogOf(object)->setStyleBit(FileDialogData::FDS_OVERWRITEPROMPT, data);
   return false;
}

const char* SaveFileDialog::getOverwritePrompt(void* object, const char*)
{
   return dialogOf(object)->styleBitText(FileDialogData::FDS_OVERWRITEPROMPT);
}
