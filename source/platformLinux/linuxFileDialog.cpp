/*
 * Holds the settings of the file dialogs and exposes them to scripts as fields. Each dialog has a
 * FileDialogData with its texts and one byte of style bits, which the constructors fill with the
 * defaults of their kind. Yes/no fields are registered with set and get functions for one style
 * bit each, while the text fields use the default ones. Execute here shows no dialog.
 */
#include "platformLinux/linuxFileDialog.h"

#include "console/consoleTypes.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"

//------------------------------------------------------------------ data

FileDialogOpaqueData::FileDialogOpaqueData() : dialogSemaphore(new Semaphore(0)) {}

// The semaphore is owned by this object, and deleting it here means no thread may still be waiting
// on it.
FileDialogOpaqueData::~FileDialogOpaqueData()
{
   delete dialogSemaphore;
}

FileDialogData::FileDialogData()
   : mStyle(0), mFilters(nullptr), mFile(nullptr), mDefaultPath(nullptr), mDefaultFile(nullptr), mTitle(nullptr),
     mOpaqueData(new FileDialogOpaqueData)
{
   const char* lastPath = Con::getVariable("Tools::FileDialogs::LastFilePath");
   // The remembered path is used only while it is still a directory; if it is unset, empty or
   // gone, the current directory takes its place.
   if (lastPath && *lastPath && Platform::isDirectory(lastPath))
      mDefaultPath = StringTable->insert(lastPath);
   else
      mDefaultPath = Platform::getCurrentDirectory();
   // The four texts share one string table entry. Table strings are not owned by this object,
   // which is why the destructor leaves them alone.
   mFilters = mFile = mDefaultFile = mTitle = StringTable->insert("");
}

FileDialogData::~FileDialogData()
{
   delete mOpaqueData;
}

//------------------------------------------------------------------ FileDialog

IMPLEMENT_CONOBJECT(FileDialog);

FileDialog::FileDialog() : mChangePath(false)
{
   // FDS_CHANGEPATH is left out, in step with mChangePath starting as false.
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
   // The offset names mChangePath, but the set and get functions are chosen by style bit, so a new
   // yes/no field needs a bit of its own.
   addProtectedField("ChangePath", TypeBool, Offset(mChangePath, FileDialog), &setStyleField<FileDialogData::FDS_CHANGEPATH>,
                     &getStyleField<FileDialogData::FDS_CHANGEPATH>,
                     "True/False whether to set the working directory to the directory returned by the dialog");
   Parent::initPersistFields();
}

// Reports that nothing was chosen and leaves mFile as it was.
bool FileDialog::Execute()
{
   return false;
}

// Touches one bit and keeps the others: with a style of 5 and bit 4, "false" leaves 1 and "true"
// brings back 5. The cast is needed because ~ widens the byte to int.
void FileDialog::setStyleBit(U8 bit, const char* value)
{
   if (dAtob(value))
      mData.mStyle |= bit;
   else
      mData.mStyle &= (U8)~bit;
}

// Returns string literals, so the caller never frees the result and may keep it.
const char* FileDialog::styleBitText(U8 bit) const
{
   return (mData.mStyle & bit) ? "true" : "false";
}

//------------------------------------------------------------------ OpenFileDialog

IMPLEMENT_CONOBJECT(OpenFileDialog);

OpenFileDialog::OpenFileDialog() : mMustExist(true), mMultipleFiles(false)
{
   // Assigns the whole style instead of adding bits, so this line alone decides the defaults. They
   // have to agree with the members above: must exist on, multiple files off.
   mData.mStyle = FileDialogData::FDS_OPEN | FileDialogData::FDS_MUSTEXIST;
}

void OpenFileDialog::initPersistFields()
{
   addProtectedField("MustExist", TypeBool, Offset(mMustExist, OpenFileDialog), &setStyleField<FileDialogData::FDS_MUSTEXIST>, &getStyleField<FileDialogData::FDS_MUSTEXIST>,
                     "True/False whether the file returned must exist or not");
   addProtectedField("MultipleFiles", TypeBool, Offset(mMultipleFiles, OpenFileDialog), &setStyleField<FileDialogData::FDS_MULTIPLEFILES>,
                     &getStyleField<FileDialogData::FDS_MULTIPLEFILES>, "True/False whether multiple files may be selected and returned or not");
   Parent::initPersistFields();
}

//------------------------------------------------------------------ OpenFolderDialog

IMPLEMENT_CONOBJECT(OpenFolderDialog);

OpenFolderDialog::OpenFolderDialog() : mMustExistInDir(StringTable->insert(""))
{
   // Asks for a folder through FDS_BROWSEFOLDER, and FDS_MUSTEXIST is not among the defaults.
   mData.mStyle = FileDialogData::FDS_OPEN | FileDialogData::FDS_OVERWRITEPROMPT | FileDialogData::FDS_BROWSEFOLDER;
}

void OpenFolderDialog::initPersistFields()
{
   // An ordinary field, stored straight into the member: it holds a file name and has no style bit
   // to keep in step.
   addField("fileMustExist", TypeFilename, Offset(mMustExistInDir, OpenFolderDialog),
            "File that must in selected folder for it to be valid");
   Parent::initPersistFields();
}

//------------------------------------------------------------------ SaveFileDialog

IMPLEMENT_CONOBJECT(SaveFileDialog);

SaveFileDialog::SaveFileDialog() : mOverwritePrompt(true)
{
   // Replaces the style completely, so no open or must-exist bit remains beside FDS_SAVE. The
   // prompt bit matches mOverwritePrompt starting as true.
   mData.mStyle = FileDialogData::FDS_SAVE | FileDialogData::FDS_OVERWRITEPROMPT;
}

void SaveFileDialog::initPersistFields()
{
   addProtectedField("OverwritePrompt", TypeBool, Offset(mOverwritePrompt, SaveFileDialog), &setStyleField<FileDialogData::FDS_OVERWRITEPROMPT>,
                     &getStyleField<FileDialogData::FDS_OVERWRITEPROMPT>,
                     "True/False whether the dialog should prompt before accepting an existing file name");
   Parent::initPersistFields();
}
