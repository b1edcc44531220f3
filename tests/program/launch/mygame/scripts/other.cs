echo("other.cs ran from its folder");
