// Console functions that drive the script engine itself: running and
// compiling script files, calls by name, variable and function queries,
// exporting and deleting variables, and call tracing.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/returnText.h"
#include "console/scriptExec.h"
#include "core/stringTable.h"
#include "platform/platformFileIO.h"

// Gives scripts a handle on the engine that runs them: they can call functions by name, compile
// and run script files, look up functions and variables, and export, delete or trace. The
// functions are thin: they turn the argument texts into numbers and flags and pass them to Con,
// ScriptExec or Namespace. The state they share is gEvalState, whose global variable table export
// and deleteVariables work on and whose trace flag trace sets. Optional arguments are tested
// against argc before argv is read.
ConsoleFunctionGroupBegin(MetaScripting, "Functions that let you manipulate the scripting engine programmatically.");

ConsoleFunction(call, const char*, 2, 0,
                "( funcName [ , args ... ] ) Calls the global function named funcName with the other arguments.\n"
                "@return What the function returns.")
{
   // Dropping the first element makes the target's name the new argv[0], the layout a call
   // expects. For call("foo", 1, 2) argc is 4, and execute gets 3 elements: "foo", "1" and "2".
   return Con::execute(argc - 1, argv + 1);
}

ConsoleFunction(getDSOPath, const char*, 2, 2,
                "(scriptFileName) The directory a script's compiled file goes to: the script's own directory, as a "
                "full path.\n@sa compile")
{
   return ScriptExec::getDSOPath(argv[1]);
}

ConsoleFunction(compile, bool, 2, 2,
                "( fileName ) Compiles a script into its compiled file (\".dso\" beside it, \".edso\" for tool "
                "scripts) without running it.\n@return Whether the script was read and compiled without errors.\n"
                "@sa exec, compilePath")
{
   return ScriptExec::compile(argv[1]);
}

ConsoleFunction(compilePath, const char*, 2, 2,
                "compilePath( path ) Compiles every file the resource manager knows whose name matches the pattern "
                "(* and ? wildcards).\n@return \"failures files\": how many did not compile and how many were tried; "
                "\"-1 0\" when the pattern cannot be expanded.\n@sa compile")
{
   // Both numbers are left unset here and are read only after compilePath has returned true.
   S32 failures, count;
   if (!ScriptExec::compilePath(argv[1], failures, count))
      return "-1 0";
   // 32 bytes are enough for the longest result: two 32-bit numbers of at most 11 characters each,
   // one space and the terminator make 24.
   char* ret = Con::getReturnBuffer(32);
   dSprintf(ret, 32, "%d %d", failures, count);
   return ret;
}

ConsoleFunction(exec, bool, 2, 4,
                "( fileName [ , nocalls [ , journalScript ] ] ) Runs a script file: its compiled file when that is "
                "current, else the script, compiled first. With nocalls true the script runs without declaring "
                "functions, creating objects or making calls. With journalScript true this run, and every run it makes, is recorded "
                "in (or played back from) the journal.\n@return Whether a script ran.\n@sa compile, eval")
{
   // The argc tests come first, so a missing argument leaves its flag off and argv is not read
   // past its end. nocalls is read as a number, and any value other than 0 sets it; journalScript
   // is read with dAtob.
   return ScriptExec::exec(argv[1], argc > 2 && dAtoi(argv[2]) != 0, argc > 3 && dAtob(argv[3]));
}

ConsoleFunction(getVariable, const char*, 2, 2, "(string varName) The value of a global variable (\"\" when unset).")
{
   return ReturnText::copy(Con::getVariable(argv[1]));
}

ConsoleFunction(isFunction, bool, 2, 2, "(string funcName) Whether a global function of that name exists.")
{
   return Con::isFunction(argv[1]);
}

ConsoleFunction(isMethod, bool, 3, 3,
                "(string namespace, string method) Whether the namespace, or one it inherits from, has a function "
                "or method of that name.")
{
   // The result is false when either the namespace or the name comes back null, and the && order
   // keeps ns->lookup from being reached in both cases.
   Namespace* ns = Namespace::find(StringTable->insert(argv[1]));
   StringTableEntry name = StringTable->lookup(argv[2]);
   return ns && name && ns->lookup(name);
}

ConsoleFunction(isToolBuild, bool, 1, 1, "() Whether this program was built with the editing tools: never.")
{
   return false;
}

ConsoleFunction(isCurrentScriptToolScript, bool, 1, 1,
                "() Whether the running script is a tool script (never in this program).")
{
   return Con::isCurrentScriptToolScript();
}

ConsoleFunction(getModNameFromPath, const char*, 2, 2,
                "(string path) The mod a path lies in: its first directory below the main script's directory.")
{
   StringTableEntry mod = Con::getModNameFromPath(argv[1]);
   // A null mod name becomes an empty text, so the script gets a string in either case.
   return mod ? mod : "";
}

// Without a file name the variables go to the console and nothing else runs. With one, the name is
// expanded, checked, turned into a path under the preferences directory and only then written to;
// a step that fails ends the call before anything is written.
ConsoleFunction(export, void, 2, 4,
                "( wildCard [ , fileName [ , append ] ] ) Writes every global variable whose name matches the "
                "pattern as script assignments: to the console, or to a file under the preferences directory "
                "(replaced, or appended to when append is true). The file name must not contain \"..\" or be a "
                "full path.\n@sa deleteVariables")
{
   if (argc < 3)
   {
      gEvalState.globalVars.exportVariables(argv[1], nullptr, false);
      return;
   }
   char expanded[1024];
   // The full-path check further down looks at the expanded name, so expansion has to come first:
   // what the script passed may differ from what it expands to.
   if (!Con::expandScriptFilename(expanded, sizeof(expanded), argv[2]))
      return;
   // Written files stay inside the preferences directory.
   if (Platform::isFullPath(expanded))
   {
      Con::errorf("export - %s: the file must be named relative to the preferences directory.", expanded);
      return;
   }
   StringTableEntry path = Platform::getPrefsPath(expanded);
   if (!path)
      return;
   // This has to come before the export, since the directories leading to the file may not exist
   // yet.
   Platform::createPath(path);
   // Append is off unless a fourth element is present and reads as true, so a plain export
   // replaces the file.
   gEvalState.globalVars.exportVariables(argv[1], path, argc > 3 && dAtob(argv[3]));
}

ConsoleFunction(deleteVariables, void, 2, 2,
                "( wildCard ) Removes every global variable whose name matches the pattern (* and ? wildcards; the "
                "name includes its $).\n@sa export")
{
   gEvalState.globalVars.deleteVariables(argv[1]);
}

ConsoleFunction(trace, void, 2, 2,
                "( enable ) Switches call tracing: while it is on, every script function call and return is printed, "
                "indented by call depth.")
{
   gEvalState.traceOn = dAtob(argv[1]);
   // The message is chosen from the flag just stored, so it reports the new state and not the
   // argument text.
   Con::printf("Console trace is %s", gEvalState.traceOn ? "on." : "off.");
}

ConsoleFunctionGroupEnd(MetaScripting);
