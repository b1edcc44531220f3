// CD audio with no drive installed: every call fails with its error text.

echo(redbookGetDeviceCount());
echo(redbookOpen() SPC redbookGetLastError());
echo(redbookOpen("Drive") SPC redbookGetLastError());
echo(redbookGetDeviceName(0) @ "|" @ redbookGetLastError());
echo(redbookGetDeviceName(-1) @ "|" @ redbookGetLastError());
echo(redbookClose() SPC redbookGetLastError());
echo(redbookGetDeviceName(0) @ "|" @ redbookGetLastError());
echo(redbookPlay(1) SPC redbookStop() SPC redbookSetVolume(0.5) SPC redbookGetLastError());
echo(redbookGetTrackCount() SPC redbookGetVolume() SPC redbookGetDeviceCount());
