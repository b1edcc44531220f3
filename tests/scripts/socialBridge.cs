// The social-network functions check their argument counts before doing
// anything: a wrong count prints the usage and calls nothing.
connectWithFacebook();
connectWithFacebook(1, 2);
logoutFromFacebook(1);
isConnectedWithFacebook(1);
isInternetReachable(1);
publishMessageToFacebook("a", "b", "c", "d", "e", "f");
publishMessageToFacebook("a", "b", "c", "d", "e", "f", "g", "h");
echo("done");
