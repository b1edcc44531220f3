// The ban list on the stepped clock: relative, permanent and absolute bans,
// expiry, removal, and the export that rebuilds the list.

// Runs each line of a file as script.
function runFile(%file)
{
   %in = new FileObject();
   %in.openForRead(%file);
   while (!%in.isEOF())
      eval(%in.readLine());
   %in.close();
   %in.delete();
}

kvTestWallClock(1000000);
BanList::add(5, "IP:10.0.0.1:28000", 60);
echo("banned now:" SPC BanList::isBanned(5, ""));
kvTestWallClock(1000061);
echo("banned 61 s later:" SPC BanList::isBanned(5, ""));

BanList::add(6, "x", -1);
kvTestWallClock(2000000);
echo("permanent:" SPC BanList::isBanned(6, "anywhere"));
BanList::removeBan(6, "");
echo("removed:" SPC BanList::isBanned(6, ""));

BanList::addAbsolute(8, "IP:1.1.1.1:1", 0);
BanList::addAbsolute(8, "IP:2.2.2.2:2", 0);
BanList::addAbsolute(9, "past", 1);
echo("past:" SPC BanList::isBanned(9, ""));

%file = $Test::ScratchDir @ "/bans.cs";
BanList::export(%file);
%in = new FileObject();
%in.openForRead(%file);
while (!%in.isEOF())
   echo("line:" SPC %in.readLine());
%in.close();
%in.delete();
BanList::removeBan(8, "");
echo("before exec:" SPC BanList::isBanned(8, ""));
runFile(%file);
echo("after exec:" SPC BanList::isBanned(8, ""));
BanList::removeBan(8, "");

// Quotes and backslashes in an address stay text through the export.
BanList::addAbsolute(10, "a\"b\\c\"); echo(\"ran", 0);
BanList::export(%file);
BanList::removeBan(10, "");
runFile(%file);
BanList::export(%file);
%in = new FileObject();
%in.openForRead(%file);
echo("line:" SPC %in.readLine());
%in.close();
%in.delete();
BanList::removeBan(10, "");

// A name that may not be written leaves no file and says nothing.
BanList::addAbsolute(11, "y", 0);
BanList::export("/proc/no/such/bans.cs");
echo("written:" SPC isFile("/proc/no/such/bans.cs"));
BanList::removeBan(11, "");
kvTestWallClock(-1);
