// Korvane example application: entry script.
echo("Korvane example: hello from main.cs");
