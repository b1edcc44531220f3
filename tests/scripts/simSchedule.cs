// Timed script calls: order, time queries, zero delays inside a run, the
// ways to name the target and the function, and cancelling.

function record(%a, %b)
{
   echo("record" SPC %a SPC %b);
}

function Scheduled::qualified(%x)
{
   echo("Scheduled::qualified" SPC %x);
}

function chain(%n)
{
   echo("chain" SPC %n);
   if (%n < 3)
      schedule(0, 0, chain, %n + 1);
}

// Equal times run in posting order, earlier times first.
$late = schedule(100, 0, record, "a", "b");
schedule(50, 0, record, "early");
schedule(100, 0, record, "same time, posted later");
echo(isEventPending($late) SPC getEventTimeLeft($late) SPC getScheduleDuration($late) SPC getTimeSinceStart($late));
kvTestAdvanceTime(60);
echo(getEventTimeLeft($late) SPC getScheduleDuration($late) SPC getTimeSinceStart($late));
kvTestAdvanceTime(40);
echo(isEventPending($late) SPC getEventTimeLeft($late) SPC getScheduleDuration($late) SPC getTimeSinceStart($late));

// A handler's zero-delay schedule runs in the same advance.
schedule(10, 0, chain, 1);
kvTestAdvanceTime(10);
echo("advanced");

// Targets: "0" and texts starting with 0 mean no object; an unknown object
// schedules nothing; a named object is fine.
echo(schedule(5, NoSuchObject, record, "never") SPC getEventTimeLeft(0));
schedule(5, "05", record, "oh-five");
schedule(5, GuiGroup, record, "with", "GuiGroup");
schedule(5, 0, "Scheduled::qualified", 7);
schedule(5, 0, "NoSpace::qualified", 8);
schedule(-20, 0, record, "negative");
kvTestAdvanceTime(0);
echo("after no time");
kvTestAdvanceTime(5);

// Cancelled events never run.
$gone = schedule(10, 0, record, "cancelled");
cancel($gone);
echo(isEventPending($gone));
kvTestAdvanceTime(20);
echo("done");
