#ifndef _KORVANE_GAMECONNECTION_H_
#define _KORVANE_GAMECONNECTION_H_

// The connection class scripts create and the one a server makes for each
// client. Its handshake carries the game's name, the protocol versions, the
// join password and the connect arguments; once connected the server
// ghosts to the client; every stage of the connection's life turns into a
// script callback and a console line.

#include "sim/netConnection.h"

class GameConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   enum ProtocolVersions : U32
   {
      /// The protocol this program speaks.
      CurrentProtocolVersion = 12,
      /// The oldest protocol of a peer this program still talks to.
      MinRequiredProtocolVersion = 12
   };

   enum : U32
   {
      MaxConnectArgs = 16,
      DisconnectReasonSize = 256,
      StreamStringBufferSize = 256
   };

   /// The game's name in the connect request.
   static const char* const GameString;
   /// "Pref::Net::LagThreshold"; nothing reads it.
   static S32 mLagThresholdMS;

   /// What a client announces, for tests of the server's checks (C++ only).
   struct RequestSeam
   {
      U32 currentVersion = CurrentProtocolVersion;
      U32 minVersion = MinRequiredProtocolVersion;
      const char* gameString = nullptr;   ///< another game's name
      U32 classCrcFlip = 0;               ///< bits flipped in the class checksum
      U32 argumentCount = 0;              ///< more arguments than may be stored ("" each)
      U32 acceptVersion = 0;              ///< a server's accept carries this instead
   };
   static RequestSeam sRequestSeam;

   GameConnection();
   ~GameConnection() override;
   DECLARE_CONOBJECT(GameConnection);
   static void consoleInit();

   bool canRemoteCreate() override { return true; }
   void onTimedOut() override;
   void onConnectTimedOut() override;
   void onDisconnect(const char* reason) override;
   void onConnectionRejected(const char* reason) override;
   void onConnectionEstablished(bool isInitiator) override;
   void handleStartupError(const char* errorString) override;
   void writeConnectRequest(BitStream* stream) override;
   bool readConnectRequest(BitStream* stream, const char** errorString) override;
   void writeConnectAccept(BitStream* stream) override;
   bool readConnectAccept(BitStream* stream, const char** errorString) override;
   void onRemove() override;
   PacketNotify* allocNotify() override { return new PacketNotify; }
   void readPacket(BitStream* stream) override;
   void writePacket(BitStream* stream, PacketNotify* note) override;
   void packetReceived(PacketNotify* note) override;
   void packetDropped(PacketNotify* note) override;
   void connectionError(const char* errorString) override;

   void setDisconnectReason(const char* reason);
   const char* getDisconnectReason() const { return mDisconnectReason; }
   void setJoinPassword(const char* password);
   void setConnectArgs(U32 argc, const char** argv);
   U32 getConnectArgCount() const { return mConnectArgc; }
   const char* getConnectArg(U32 index) const { return index < mConnectArgc ? mConnectArgv[index] : ""; }
   U32 getProtocolVersion() const { return mProtocolVersion; }
   U32 getLastAckTime() const { return mLastAckedTime; }

   /// Whether a password matches the server's: the case-sensitive
   /// comparison, in time that does not depend on where they differ.
   static bool passwordMatches(const char* given, const char* required);

private:
   U32 mConnectArgc;
   char* mConnectArgv[MaxConnectArgs];
   char* mJoinPassword;
   U32 mLastAckedTime;
   char mDisconnectReason[DisconnectReasonSize];
   U32 mProtocolVersion;

   void clearConnectArgs();
};

#endif
