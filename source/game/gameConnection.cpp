/*
 * Takes a connection from its handshake to its removal and reports the stages to script. A
 * client's request goes out through writeConnectRequest; the server reads the same fields in the
 * same order, refuses with an error code or asks the script's onConnectRequest, and answers with
 * the agreed protocol version. onConnectionEstablished then splits the two roles, and the later
 * error, timeout and disconnect handlers pick their callback by isConnectionToServer. For a
 * client's connection they store a reason, which onRemove passes to onDrop, so it has to be set
 * before the object is deleted.
 */
#include "game/gameConnection.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "platform/platformNet.h"

IMPLEMENT_CONOBJECT(GameConnection);

const char* const GameConnection::GameString = "Korvane Game Engine Demo";
S32 GameConnection::mLagThresholdMS = 0;
GameConnection::RequestSeam GameConnection::sRequestSeam;

namespace
{
struct OfferGameConnection
{
   // Runs during static initialisation through sOfferGameConnection, so no start-up code has to
   // call it.
   OfferGameConnection() { NetConnection::registerRemoteCreatable("GameConnection"); }
} sOfferGameConnection;

/// The longest password the comparison reads.
const U32 PasswordCompareBound = 256;
}

GameConnection::GameConnection()
   : mConnectArgc(0), mConnectArgv{}, mJoinPassword(nullptr), mLastAckedTime(0), mProtocolVersion(0)
{
   // The empty text lets onRemove work on a connection that was never given a reason.
   mDisconnectReason[0] = 0;
}

GameConnection::~GameConnection()
{
   clearConnectArgs();
   dFree(mJoinPassword);
}

void GameConnection::consoleInit()
{
   Con::addVariable("Pref::Net::LagThreshold", TypeS32, &mLagThresholdMS);
}

//------------------------------------------------------------------ settings

void GameConnection::clearConnectArgs()
{
   // Only the first mConnectArgc slots own text. The freed pointers stay in the array, so the
   // count must drop to zero to keep them from being read or freed again.
   for (U32 i = 0; i < mConnectArgc; i++)
      dFree(mConnectArgv[i]);
   mConnectArgc = 0;
}

void GameConnection::setConnectArgs(U32 argc, const char** argv)
{
   clearConnectArgs();
   // Arguments past the sixteenth are dropped: a call with 20 stores 16. The server refuses a
   // larger count in readConnectRequest.
   mConnectArgc = getMin(argc, (U32)MaxConnectArgs);
   for (U32 i = 0; i < mConnectArgc; i++)
      mConnectArgv[i] = dStrdup(argv[i] ? argv[i] : "");
}

void GameConnection::setJoinPassword(const char* password)
{
   dFree(mJoinPassword);
   mJoinPassword = dStrdup(password ? password : "");
}

void GameConnection::setDisconnectReason(const char* reason)
{
   // At most 255 bytes are copied. The last byte is set separately, so a longer reason still ends
   // inside the array.
   dStrncpy(mDisconnectReason, reason ? reason : "", DisconnectReasonSize - 1);
   mDisconnectReason[DisconnectReasonSize - 1] = 0;
}

bool GameConnection::passwordMatches(const char* given, const char* required)
{
   // Every byte up to the bound is looked at, whatever differs first.
   U32 difference = 0;
   bool givenEnded = false, requiredEnded = false;
   for (U32 i = 0; i < PasswordCompareBound; i++)
   {
      // A text that has ended counts as zeros, so nothing is read past its terminator. "ab"
      // against "abc" gives 0 ^ 'c' at index 2, which is not zero, and the result is false. Both
      // pointers must be non-null.
      U8 a = givenEnded ? 0 : (U8)given[i];
      U8 b = requiredEnded ? 0 : (U8)required[i];
      // Differences are gathered here and tested after the loop; an early exit would make the time
      // depend on the first differing byte. 'S' (0x53) against 's' (0x73) leaves 0x20 set.
      difference |= (U32)(a ^ b);
      givenEnded = givenEnded || a == 0;
      requiredEnded = requiredEnded || b == 0;
   }
   difference |= (U32)(givenEnded != requiredEnded);
   // Longer texts than any packet carries are compared to their ends.
   if (!givenEnded && !requiredEnded)
      difference |= (U32)(dStrcmp(given + PasswordCompareBound, required + PasswordCompareBound) != 0);
   return difference == 0;
}

//------------------------------------------------------------------ handshake

void GameConnection::writeConnectRequest(BitStream* stream)
{
   // The field order is a contract with readConnectRequest: the parent's part, game name, current
   // version, oldest version, password, argument count, arguments. A field added or moved here has
   // to change there too.
   const RequestSeam& seam = sRequestSeam;
   if (seam.classCrcFlip)
   {
      stream->write(mNetClassGroup);
      // Takes the place of the parent's part. A group outside the table borrows entry 0 for the
      // lookup, while the group number itself goes out unchanged.
      stream->write(AbstractClassRep::classCRC[mNetClassGroup < AbstractClassRep::NetClassGroupsCount ? mNetClassGroup : 0] ^
                    seam.classCrcFlip);
   }
   else
      Parent::writeConnectRequest(stream);
   stream->writeString(seam.gameString ? seam.gameString : GameString);
   stream->write(seam.currentVersion);
   stream->write(seam.minVersion);
   stream->writeString(mJoinPassword ? mJoinPassword : "");
   // Announces more arguments than are stored; getConnectArg gives "" past the end. With two
   // stored and a count of 17, two texts and 15 empty ones follow, and the server answers
   // "CR_INVALID_ARGS".
   if (seam.argumentCount > mConnectArgc)
   {
      stream->write(seam.argumentCount);
      for (U32 i = 0; i < seam.argumentCount; i++)
         stream->writeString(getConnectArg(i));
      return;
   }
   stream->write(mConnectArgc);
   for (U32 i = 0; i < mConnectArgc; i++)
      stream->writeString(mConnectArgv[i]);
}

bool GameConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
   // Each check below returns at once when it fails, so script is asked only about requests that
   // passed them all.
   if (!Parent::readConnectRequest(stream, errorString))
      return false;

   // A request that ends before its last field is refused, never read as
   // empty texts.
   char buffer[256];
   stream->readString(buffer);
   if (stream->getError())
   {
      *errorString = "CHR_INVALID";
      return false;
   }
   if (dStrcmp(buffer, GameString))
   {
      *errorString = "CHR_GAME";
      return false;
   }
   U32 currentVersion = 0, minVersion = 0;
   stream->read(&currentVersion);
   stream->read(&minVersion);
   char password[256];
   stream->readString(password);
   if (stream->getError())
   {
      *errorString = "CHR_INVALID";
      return false;
   }
   // With both constants at 12, a client announcing 11 is refused here. One announcing 13 that
   // still accepts 12 passes both tests and settles on 12; one whose oldest version is 13 is
   // refused by the next test.
   if (currentVersion < MinRequiredProtocolVersion)
   {
      *errorString = "CHR_PROTOCOL_LESS";
      return false;
   }
   if (minVersion > CurrentProtocolVersion)
   {
      *errorString = "CHR_PROTOCOL_GREATER";
      return false;
   }
   mProtocolVersion = getMin(currentVersion, (U32)CurrentProtocolVersion);

   // An empty preference means no password is needed, and whatever the client sent is ignored.
   const char* required = Con::getVariable("Pref::Server::Password");
   if (required[0] && !passwordMatches(password, required))
   {
      *errorString = "CHR_PASSWORD";
      return false;
   }

   U32 count = 0;
   if (!stream->read(&count) || stream->getError())
   {
      *errorString = "CHR_INVALID";
      return false;
   }
   // The count comes from the peer and mConnectArgv has 16 slots, so this must stay ahead of the
   // loop that fills them.
   if (count > MaxConnectArgs)
   {
      *errorString = "CR_INVALID_ARGS";
      return false;
   }
   clearConnectArgs();
   for (U32 i = 0; i < count; i++)
   {
      stream->readString(buffer);
      mConnectArgv[i] = dStrdup(buffer);
      // Raised after each copy, so clearConnectArgs and the destructor free exactly the stored
      // texts, even when the stream proves bad below.
      mConnectArgc = i + 1;
   }
   if (stream->getError())
   {
      *errorString = "CHR_INVALID";
      return false;
   }

   char address[256];
   Net::addressToString(getNetAddress(), address);
   // Room for the name, the id, the address and 16 arguments, 19 entries in all. Two connect
   // arguments make a call with five.
   const char* argv[MaxConnectArgs + 3];
   argv[0] = "onConnectRequest";
   argv[1] = nullptr;   // the object's id, filled by the call
   argv[2] = address;
   for (U32 i = 0; i < mConnectArgc; i++)
      argv[3 + i] = mConnectArgv[i];
   const char* result = Con::execute(this, (S32)(mConnectArgc + 3), argv);
   // No result or an empty one lets the client in; any other text refuses it and becomes the error
   // string.
   if (result && result[0])
   {
      // Static because the caller reads the text through errorString after this function has
      // returned. The next refusal by script overwrites it.
      static char reason[256];
      dStrncpy(reason, result, sizeof(reason) - 1);
      reason[sizeof(reason) - 1] = 0;
      *errorString = reason;
      return false;
   }
   return true;
}

void GameConnection::writeConnectAccept(BitStream* stream)
{
   Parent::writeConnectAccept(stream);
   // mProtocolVersion is the version readConnectRequest settled on, so the request has to be read
   // before the accept is written.
   stream->write(sRequestSeam.acceptVersion ? sRequestSeam.acceptVersion : mProtocolVersion);
}

bool GameConnection::readConnectAccept(BitStream* stream, const char** errorString)
{
   if (!Parent::readConnectAccept(stream, errorString))
      return false;
   U32 version = 0;
   // Only version 12 is taken here; there is no second round of bargaining on the client.
   if (!stream->read(&version) || version != CurrentProtocolVersion)
   {
      *errorString = "CHR_PROTOCOL";
      return false;
   }
   mProtocolVersion = version;
   return true;
}

//------------------------------------------------------------------ life

void GameConnection::onConnectionEstablished(bool isInitiator)
{
   setSendingEvents(true);
   setTranslatesStrings(true);
   if (isInitiator)
   {
      setGhostTo(true);
      // Marked before the callback, since the error, timeout and disconnect handlers and onRemove
      // all use this mark to tell a client's side from a server's.
      setIsConnectionToServer();
      setServerConnection(this);
      Con::printf("Connection established %d", (S32)getId());
      Con::executef(this, 1, "onConnectionAccepted");
      return;
   }
   setGhostFrom(true);
   // The connection joins the group before onConnect runs, so script already finds it there.
   // Without a group this step is skipped.
   if (Sim::gClientGroup)
      Sim::gClientGroup->addObject(this);
   const char* argv[MaxConnectArgs + 2];
   argv[0] = "onConnect";
   argv[1] = nullptr;
   // These are the texts kept from readConnectRequest. They start at index 2, because onConnect
   // gets no address, unlike onConnectRequest.
   for (U32 i = 0; i < mConnectArgc; i++)
      argv[2 + i] = mConnectArgv[i];
   Con::execute(this, (S32)(mConnectArgc + 2), argv);
}

void GameConnection::onConnectionRejected(const char* reason)
{
   Con::executef(this, 2, "onConnectRequestRejected", reason);
}

void GameConnection::handleStartupError(const char* errorString)
{
   // Uses the same callback as onConnectionRejected, so script handles a failed start and a
   // refusal in one place.
   Con::executef(this, 2, "onConnectRequestRejected", errorString);
}

void GameConnection::onConnectTimedOut()
{
   Con::executef(this, 1, "onConnectRequestTimedOut");
}

void GameConnection::connectionError(const char* errorString)
{
   if (isConnectionToServer())
   {
      Con::printf("Connection error: %s.", errorString);
      Con::executef(this, 2, "onConnectionError", errorString);
   }
   else
   {
      Con::printf("Client %d packet error: %s.", (S32)getId(), errorString);
      setDisconnectReason("Packet Error.");
   }
   // Has to stay last, as the object must not be used afterwards. The reason above is stored first
   // because onRemove reads it.
   deleteObject();
}

void GameConnection::onDisconnect(const char* reason)
{
   if (isConnectionToServer())
   {
      Con::printf("Connection with server lost.");
      Con::executef(this, 2, "onConnectionDropped", reason);
   }
   else
   {
      Con::printf("Client %d disconnected.", (S32)getId());
      // Nothing is told to script here: onRemove later passes this text to onDrop.
      setDisconnectReason(reason);
   }
}

void GameConnection::onTimedOut()
{
   if (isConnectionToServer())
   {
      Con::printf("Connection to server timed out");
      Con::executef(this, 1, "onConnectionTimedOut");
   }
   else
   {
      Con::printf("Client %d timed out.", (S32)getId());
      setDisconnectReason("TimedOut");
   }
}

void GameConnection::onRemove()
{
   // The packet and the onDrop callback come before the parent's removal, while the connection's
   // own state is still in place.
   if (isNetworkConnection())
      sendDisconnectPacket(mDisconnectReason);
   if (!isConnectionToServer())
      Con::executef(this, 2, "onDrop", mDisconnectReason);
   Parent::onRemove();
}

//------------------------------------------------------------------ packets

void GameConnection::writePacket(BitStream* stream, PacketNotify* note)
{
   // Strings of one packet share their prefixes.
   char stringBuffer[StreamStringBufferSize];
   // Starting empty for each packet keeps packets independent, so one can be decoded even if the
   // packet before it was lost. readPacket has to begin from the same state.
   stringBuffer[0] = 0;
   stream->setStringBuffer(stringBuffer);
   stream->clearCompressionPoint();
   Parent::writePacket(stream, note);
   stream->clearCompressionPoint();
   // The buffer lives on this function's stack, so the stream must let go of it before the return.
   stream->setStringBuffer(nullptr);
}

void GameConnection::readPacket(BitStream* stream)
{
   char stringBuffer[StreamStringBufferSize];
   stringBuffer[0] = 0;
   stream->setStringBuffer(stringBuffer);
   stream->clearCompressionPoint();
   Parent::readPacket(stream);
   stream->clearCompressionPoint();
   stream->setStringBuffer(nullptr);
}

void GameConnection::packetReceived(PacketNotify* note)
{
   // This is simulation time, and getLastAckTime gives 0 until a first packet is acknowledged.
   mLastAckedTime = Sim::getCurrentTime();
   Parent::packetReceived(note);
}

void GameConnection::packetDropped(PacketNotify* note)
{
   Parent::packetDropped(note);
}

//------------------------------------------------------------------ script surface

ConsoleMethod(GameConnection, setJoinPassword, void, 3, 3,
              "( password ) Use the setJoinPassword method to set the password required to connect to this "
              "server-side GameConnection.\nPass a NULL string to clear the password.\n@param password A string "
              "representing the password to use for this server-side GameConnection; it is compared with its "
              "letter case (\"Secret\" and \"secret\" differ).\n@return No return value.\n@sa setConnectArgs")
{
   object->setJoinPassword(argv[2]);
}

ConsoleMethod(GameConnection, setConnectArgs, void, 3, 17,
              "( name [ , arg1 , ... , arg15 ] ) Use the setConnectArgs method to set the connection arguments for "
              "this client-side GameConnection. These values will be passed to the server upon establishing a "
              "connection.\n@param name Generally, the first argument is the name of the player.\n@param arg1 ... , "
              "arg15 \x96 15 additional arguments may be passed.\n@return No return value.\n@sa setJoinPassword")
{
   // The first two entries are the method's name and the object, so the arguments begin at index
   // 2.
   object->setConnectArgs((U32)(argc - 2), argv + 2);
}

ConsoleMethod(GameConnection, activateGhosting, void, 2, 2,
              "() Use the activateGhosting method to GameConnection instance to start ghosting objects to the "
              "client.\nThis is called on each client connection by the server.\n@return No return value.\n@sa "
              "resetGhosting")
{
   object->activateGhosting();
}

ConsoleMethod(GameConnection, resetGhosting, void, 2, 2,
              "() Use the resetGhosting method to reset ghosting. This in effect tells the server to resend each "
              "ghost to insure that all objects which should be ghosts and are in fact ghosted.\n@return No return "
              "value.\n@sa activateGhosting")
{
   object->resetGhosting();
}

ConsoleMethod(GameConnection, delete, void, 2, 3,
              "( [ reason ] ) Use the delete method to destroy and disconnect the current connection, giving an "
              "optional reason. If reason is specified, it will be transmitted to the client/server on the other "
              "end of the connection.\n@param reason A string explaining while the connection is being severed.\n"
              "@return No return value")
{
   // Without the argument, a reason stored earlier stays in force.
   if (argc == 3)
      object->setDisconnectReason(argv[2]);
   object->deleteObject();
}

ConsoleMethod(GameConnection, getServerConnection, S32, 2, 2, "() Get the server connection if any.")
{
   // The answer does not depend on the object the method is called on; -1 stands for no server
   // connection.
   if (NetConnection* server = NetConnection::getServerConnection())
      return (S32)server->getId();
   Con::printf("GameConnection::getServerConnection - no connection available.");
   return -1;
}
