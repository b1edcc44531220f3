// Runs every built-in self-test and quits. The zip tests need the baseline
// archive in unitTests/zip beside this script; the test that runs this
// project makes it.
unitTest_runTests();
quit();
