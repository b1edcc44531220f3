/*
 * Links scripts to the social network connection through one shared object. On the way out it
 * builds JSON texts and hands them to PublishStream; on the way back it turns each session,
 * request or dialog event into a method call on the script object whose id was given to
 * ConnectWithFacebook. The shared object is made at the first Instance call and lasts until
 * destroyInstance.
 */
#include "fb/facebookFacade.h"

#include "console/console.h"
#include "console/simBase.h"
#include "core/jsonString.h"
#include "core/stringTable.h"

const char* const FacebookFacade::PublishMessage = "Marivelle";

namespace
{
FacebookFacade* gInstance = nullptr;

const char* orEmpty(const char* text)
{
   return text ? text : "";
}

/// Fills a template: each '%' is replaced by the next value, escaped.
std::string fillTemplate(const char* pattern, const char* const* values)
{
   std::string out;
   for (const char* walk = pattern; *walk; walk++)
   {
      // There is no count of values, so the array must hold at least one for each '%' in the
      // pattern. Only the pattern is scanned: a '%' inside a value such as "50% off" is not taken
      // for a placeholder.
      if (*walk == '%')
         Json::appendEscaped(out, *values++);
      else
         out += *walk;
   }
   return out;
}
}

FacebookFacade* FacebookFacade::Instance()
{
   if (!gInstance)
      gInstance = new FacebookFacade;
   return gInstance;
}

void FacebookFacade::destroyInstance()
{
   // Deleting null does nothing, so this may be called without an instance. A later Instance call
   // makes a new facade that has no callback object until the next connect.
   delete gInstance;
   gInstance = nullptr;
}

bool FacebookFacade::hasInstance()
{
   return gInstance != nullptr;
}

// The base constructor runs before mCallbackObjectId gets its -1, so no event may be sent from
// within it.
FacebookFacade::FacebookFacade() : FacebookConnect(this), mCallbackObjectId(-1) {}

FacebookFacade::~FacebookFacade() {}

void FacebookFacade::ConnectWithFacebook(S32 callbackObjectId)
{
   // The id is stored before connecting, so that an event raised during the connect call already
   // finds its object.
   mCallbackObjectId = callbackObjectId;
   ConnectWithFacebook();
}

std::string FacebookFacade::makeActionLinks(const char* linkText, const char* linkHref)
{
   // The order must follow the placeholders: "Play" and "a.html" give
   // [{"text":"Play","href":"a.html"}].
   const char* values[] = {linkText, linkHref};
   return fillTemplate("[{\"text\":\"%\",\"href\":\"%\"}]", values);
}

std::string FacebookFacade::makeAttachment(const char* nameText, const char* nameHref, const char* caption,
                                           const char* imageSrc, const char* imageHref)
{
   const char* values[] = {nameText, nameHref, caption, imageSrc, imageHref};
   return fillTemplate("{\"name\":\"%\",\"href\":\"%\",\"caption\":\"%\","
                       "\"media\":[{\"type\":\"image\",\"src\":\"%\",\"href\":\"%\"}]}",
                       values);
}

void FacebookFacade::PublishMessageToFacebook(const char* imageSrc, const char* imageHref, const char* nameText,
                                              const char* nameHref, const char* caption, const char* linkText,
                                              const char* linkHref)
{
   // The std::string results end with their statements; interning them gives pointers that are
   // still valid for the PublishStream call.
   StringTableEntry actionLinks = StringTable->insert(makeActionLinks(linkText, linkHref).c_str(), true);
   StringTableEntry attachment =
      StringTable->insert(makeAttachment(nameText, nameHref, caption, imageSrc, imageHref).c_str(), true);
   PublishStream(PublishMessage, attachment, actionLinks, "");
}

void FacebookFacade::callBack(S32 argc, const char** argv)
{
   // A negative id means no object was set. The object is looked up by id for each event instead
   // of being kept as a pointer, so an event for an object deleted meanwhile is dropped.
   if (mCallbackObjectId < 0 || !Sim::gIdDictionary)
      return;
   SimObject* object = Sim::findObject((SimObjectId)mCallbackObjectId);
   if (!object)
      return;
   Con::execute(object, argc, argv);
}

void FacebookFacade::SessionDidLogin(const char* sessionKey, const char* userId)
{
   // Slot 0 is the script method, slot 1 is reserved for the object and the arguments start at
   // slot 2. The count passed to callBack includes the first two slots, so two arguments make 4.
   const char* argv[] = {"sessionDidLogin", "", orEmpty(sessionKey), orEmpty(userId)};
   callBack(4, argv);
}

void FacebookFacade::SessionDidNotLogin(const char* sessionKey)
{
   const char* argv[] = {"sessionDidNotLogin", "", orEmpty(sessionKey)};
   callBack(3, argv);
}

void FacebookFacade::SessionDidLogout(const char* sessionKey)
{
   const char* argv[] = {"sessionDidLogout", "", orEmpty(sessionKey)};
   callBack(3, argv);
}

void FacebookFacade::SessionUser(const char* sessionKey, const char* name, const char* picSmall,
                                 const char* picBig, const char* picSquare, const char* pic)
{
   const char* argv[] = {"sessionUser", "",           orEmpty(sessionKey), orEmpty(name),
                         orEmpty(picSmall), orEmpty(picBig), orEmpty(picSquare), orEmpty(pic)};
   // The method name, the object slot and six texts make 8; the count must change along with the
   // array.
   callBack(8, argv);
}

void FacebookFacade::RequestDidLoad(const char* method)
{
   const char* argv[] = {"requestDidLoad", "", orEmpty(method)};
   callBack(3, argv);
}

void FacebookFacade::RequestDidFailWithError(const char* method, const char* errorText)
{
   const char* argv[] = {"requestDidFailWithError", "", orEmpty(method), orEmpty(errorText)};
   callBack(4, argv);
}

void FacebookFacade::DialogDidFailWithError(const char* title, const char* errorText)
{
   // A null title or error text reaches the script as an empty string, so the handler still gets
   // both arguments.
   const char* argv[] = {"dialogDidFailWithError", "", orEmpty(title), orEmpty(errorText)};
   callBack(4, argv);
}
