// A handler that schedules itself twice with no delay makes ever more events;
// each pass still runs a bounded number of them, so the quit scheduled for a
// later time runs and the engine shuts down (pending events go with it).
function storm()
{
   schedule(0, 0, "storm");
   schedule(0, 0, "storm");
}

function stop()
{
   echo("Stopping at" SPC getSimTime() SPC "ms.");
   quit();
}

schedule(60, 0, "stop");
storm();
