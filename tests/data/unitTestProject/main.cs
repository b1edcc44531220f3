// Runs the built-in self-tests (those whose names begin with the first
// argument, when one is given) and quits. The zip tests need the baseline
// archive in unitTests/zip beside this script; the test that runs this
// project makes it.
if ($Game::argc > 3)
   unitTest_runTests($Game::argv[3]);
else
   unitTest_runTests();
quit();
