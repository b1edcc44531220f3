// The node path's script interface.

#include "K2D/k2dPath.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"

namespace
{
// The cast makes an object of another class count as missing, so callers get null both for a name
// that finds nothing and for one that finds something other than a scene object.
k2dSceneObject* sceneObjectArg(const char* name)
{
   return dynamic_cast<k2dSceneObject*>(Sim::findObject(name));
}

/// The record of the object named by argv[2], or null.
k2dPath::PathedObject* recordArg(k2dPath* path, const char** argv)
{
   // Reads argv[2] without looking at argc, so it fits only methods whose minimum argument count
   // is at least 3 (argv[0] and argv[1] hold the method name and the path). The record belongs to
   // the path, so use it within the call and don't keep the pointer.
   return path->findObject(sceneObjectArg(argv[2]));
}

// The argc test comes first, so an optional argument that the script left out is not read from
// argv and counts as false. For setSpeed(obj, 20, true) argc is 5 and index 4 holds the flag;
// without the flag argc is 4 and the result is false.
bool resetArg(S32 argc, const char** argv, S32 index)
{
   return index < argc && dAtob(argv[index]);
}
}

ConsoleMethod(k2dPath, setPathType, void, 3, 3,
              "(type) Sets the interpolation type for the path.\n"
              "@param type Interpolation type (either LINEAR, BEZIER, CATMULL, or CUSTOM)\n"
              "@return No return value.")
{
   // Stores the type and nothing else: nodes, their lengths and the attached objects' progress
   // stay as they are. Each node has a separate length field for either curve type.
   object->setPathType(k2dPath::getFollowMethod(argv[2]));
}

ConsoleMethod(k2dPath, getPathType, const char*, 2, 2,
              "() Gets the interpolation type.\n"
              "@return Returns the interpolation type as a string.")
{
   return k2dPath::getPathTypeDescription(object->getPathType());
}

ConsoleMethod(k2dPath, attachObject, void, 4, 10,
              "(obj, speed, [dir], [start], [end], [pathMode], [loops], [sendToStart]) Attach an object to the path\n"
              "@param obj The object to attach.\n"
              "@param speed The movement speed along path.\n"
              "@param [dir] The direction of movement, either positive or negative (default positive).\n"
              "@param [start] The start point (default 0)\n"
              "@param [end] The end point (default 0)\n"
              "@param [pathMode] The path mode (default K2D_PATH_WRAP)\n"
              "@param [loops] Number of loops to make around path (default 0)\n"
              "@param [sendToStart] Start position at startnode (default false)\n"
              "@return No return value.")
{
   k2dSceneObject* target = sceneObjectArg(argv[2]);
   // Tells a bad object name apart from a valid call before any other argument is parsed, so a
   // failed lookup leaves the path unchanged.
   if (!target)
   {
      Con::warnf("Invalid k2dSceneObject passed to Path::attachObject.");
      return;
   }
   const F32 speed = dAtof(argv[3]);
   // Reduces the number to its sign, because the records hold a direction of 1 or -1. An omitted
   // argument means forward, but an explicit 0 means backward, and so does text that isn't a
   // number: "5" gives 1, "0" gives -1.
   const S32 direction = argc > 4 ? (dAtoi(argv[4]) > 0 ? 1 : -1) : 1;
   const S32 start = argc > 5 ? dAtoi(argv[5]) : 0;
   // The default is node 0, not the last node. Script asks for the last one with -1, which
   // resolveNode turns into index 3 on a path of four nodes.
   const S32 end = argc > 6 ? dAtoi(argv[6]) : 0;
   const k2dPath::ePathMode mode = argc > 7 ? k2dPath::getPathMode(argv[7]) : k2dPath::WRAP;
   const S32 loops = argc > 8 ? dAtoi(argv[8]) : 0;
   // Arguments are positional, so a script that wants this one must also give every optional
   // argument before it; argc is then 10.
   const bool sendToStart = argc > 9 && dAtob(argv[9]);
   // Orientation isn't an argument of the script method: objects attached from script start with
   // it on, and setOrient turns it off afterwards.
   object->attachObject(target, speed, direction, true, start, end, mode, loops, sendToStart);
}

ConsoleMethod(k2dPath, getAttachedObjectCount, S32, 2, 2,
              "() \n"
              " @return Returns the number of objects attached to the path.")
{
   return (S32)object->getAttachedObjectCount();
}

ConsoleMethod(k2dPath, getAttachedObject, S32, 3, 3,
              "(S32 index) @return Returns the object at the specified index.")
{
   const S32 index = dAtoi(argv[2]);
   // The sign is tested before the cast because -1 as a U32 would become 4294967295. An id of 0
   // tells script that there is no object at the index.
   k2dSceneObject* attached = index >= 0 ? object->getAttachedObject((U32)index) : nullptr;
   return attached ? (S32)attached->getId() : 0;
}

ConsoleMethod(k2dPath, detachObject, void, 3, 3,
              "(object) Detach object from path\n"
              "@param object The object to detach.\n"
              "@return No return value.")
{
   k2dSceneObject* target = sceneObjectArg(argv[2]);
   // Only a failed lookup is reported here. A scene object that exists but isn't on this path
   // still goes on to detachObject.
   if (!target)
   {
      Con::warnf("Invalid object passed to k2dPath::detachObject.");
      return;
   }
   object->detachObject(target);
}

ConsoleMethod(k2dPath, addNode, S32, 3, 6,
              "(position, [location], [rotation], [weight]) Add node to path\n"
              "@param position Spatial position of node.\n"
              "@param location Where in path array it should be placed (default -1 ie beginning)\n"
              "@param rotation The rotation of the node.\n"
              "@param weight The weight of the node\n"
              "@return Returns the node count\n")
{
   const k2dVector position = k2dStringElements::getStringElementVector(argv[2]);
   // -1 lies outside the node list, so a call without a location appends. On a path of three
   // nodes, location 1 puts the new node between nodes 0 and 1, and the returned count is 4.
   const S32 location = argc > 3 ? dAtoi(argv[3]) : -1;
   // The weight comes before the rotation, whatever the usage text lists.
   const F32 weight = argc > 4 ? dAtof(argv[4]) : 10.0f;
   // addNode("10 20", 1, 5, 90) therefore makes a node at (10, 20) with weight 5 and rotation 90,
   // inserted before node 1. The C++ method takes rotation before weight, so the two swap places
   // in the call below.
   const F32 rotation = argc > 5 ? dAtof(argv[5]) : 0.0f;
   return object->addNode(position, rotation, weight, location);
}

ConsoleMethod(k2dPath, removeNode, S32, 3, 3,
              "(index) Removes the node at given index\n"
              "@return Returns node count.")
{
   // Text that isn't a number converts to 0 and so names the first node.
   return object->removeNode(dAtoi(argv[2]));
}

ConsoleMethod(k2dPath, clear, void, 2, 2,
              "() Clears all nodes in Path\n"
              "@return No return value.")
{
   // Goes further than the usage text says: the attached objects are detached as well as the nodes
   // removed.
   object->clear();
}

ConsoleMethod(k2dPath, setStartNode, void, 4, 4,
              "(object, node) Sets the start node on path for given object.\n"
              "@param object Object to modify path settings\n"
              "@param node Node to set as start\n"
              "@return No return value.")
{
   object->setStartNode(sceneObjectArg(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(k2dPath, setEndNode, void, 4, 4,
              "(object, node) Sets the end node on path for given object.\n"
              "@param object Object to modify path settings\n"
              "@param node Node to set as end\n"
              "@return No return value.")
{
   // A node of -1 stands for the last node, so the end can be named without knowing the node
   // count.
   object->setEndNode(sceneObjectArg(argv[2]), dAtoi(argv[3]));
}

ConsoleMethod(k2dPath, setSpeed, void, 4, 5,
              "(object, speed, resetObject)  Sets the speed on path for given object.n@param object Object to modify "
              "path settingsn@param speed Desired speedn@param resetObject Reset object to path start (default "
              "false)n@return No return value.")
{
   // The reset flag is optional: this method accepts four or five arguments, and with four the
   // object keeps its place on the path.
   object->setSpeed(sceneObjectArg(argv[2]), dAtof(argv[3]), resetArg(argc, argv, 4));
}

ConsoleMethod(k2dPath, setMoveForward, void, 4, 4,
              "(object, forward)  Sets the direction to forward (or not) on path for given object.\n"
              "@param object Object to modify path settings\n"
              "@param forward Bool. Whether to set direction as forward\n"
              "@param resetObject Reset object to path start (default false)n@return No return value.")
{
   // Script passes a bool, while the record needs a sign that can be used as a step: true becomes
   // 1 and false becomes -1.
   object->setDirection(sceneObjectArg(argv[2]), dAtob(argv[3]) ? 1 : -1, resetArg(argc, argv, 4));
}

ConsoleMethod(k2dPath, setOrient, void, 4, 4,
              "(object, orient)  Sets the orientation for given object.\n"
              "@param object Object to modify path settings\n"
              "@param orient Object orientation\n"
              "@param resetObject Reset object to path start (default false)n@return No return value.")
{
   object->setOrient(sceneObjectArg(argv[2]), dAtob(argv[3]), resetArg(argc, argv, 4));
}

ConsoleMethod(k2dPath, setRotationOffset, void, 4, 4,
              "(object, offset) Sets the offset on path for given object.\n"
              "@param object Object to modify path settings\n"
              "@param offset Desired offset\n"
              "@param resetObject Reset object to path start (default false)n@return No return value.")
{
   object->setRotationOffset(sceneObjectArg(argv[2]), dAtof(argv[3]), resetArg(argc, argv, 4));
}

ConsoleMethod(k2dPath, setLoops, void, 4, 4,
              "(object, loops) Sets the loop number on path for given object.\n"
              "@param object Object to modify path settings\n"
              "@param loops Desired number of loops\n"
              "@param resetObject Reset object to path start (default false)n@return No return value.")
{
   object->setLoops(sceneObjectArg(argv[2]), dAtoi(argv[3]), resetArg(argc, argv, 4));
}

ConsoleMethod(k2dPath, setFollowMode, void, 4, 4,
              "(object, pathMode) Sets the follow mode on path for given object.\n"
              "@param object Object to modify path settings\n"
              "@param pathMode Desired follow style for object\n"
              "@param resetObject Reset object to path start (default false)n@return No return value.")
{
   // The label goes through the same getPathMode conversion as in attachObject, so both accept the
   // same mode names.
   object->setFollowMode(sceneObjectArg(argv[2]), k2dPath::getPathMode(argv[3]), resetArg(argc, argv, 4));
}

ConsoleMethod(k2dPath, getStartNode, S32, 3, 3,
              "(object) Gets the start node on path for given object.\n"
              "@param object Object to get path setting\n"
              "@return Returns the node index of the start node.")
{
   const k2dPath::PathedObject* record = recordArg(object, argv);
   // -1 means that the object isn't attached to this path.
   return record ? record->mStartNode : -1;
}

ConsoleMethod(k2dPath, getEndNode, S32, 3, 3,
              "(object) Gets the end node on path for given object.\n"
              "@param object Object to get path setting\n"
              "@return Returns the node index of the end node.")
{
   const k2dPath::PathedObject* record = recordArg(object, argv);
   // -1 has two meanings here: the object isn't attached, or its end node is stored as "the last
   // node". The stored value is returned without being resolved to an index.
   return record ? record->mEndNode : -1;
}

ConsoleMethod(k2dPath, getSpeed, F32, 3, 3,
              "(object) Gets the speed on path for given object.\n"
              "@param object Object to get path setting\n"
              "@return Returns the speed of the object.")
{
   const k2dPath::PathedObject* record = recordArg(object, argv);
   // An object that isn't attached reads as speed 0, the same answer as for an attached object
   // whose speed is set to 0.
   return record ? record->mSpeed : 0.0f;
}

ConsoleMethod(k2dPath, getMoveForward, bool, 3, 3,
              "(object) Gets the direction on path for given object.\n"
              "@param object Object to get path setting\n"
              "@return Returns the direction of the object (1 is forward, -1 backward).")
{
   const k2dPath::PathedObject* record = recordArg(object, argv);
   // Reports the direction of travel at this moment, not the configured mDirection, so the answer
   // can differ from what was last set once the path has turned the object round. An object that
   // isn't attached gives false.
   return record && record->mCurrentDirection == 1;
}

ConsoleMethod(k2dPath, getOrient, bool, 3, 3,
              "(object) Gets the orientation on path for given object.\n"
              "@param object Object to get path setting\n"
              "@return Returns the orientation of the object.")
{
   const k2dPath::PathedObject* record = recordArg(object, argv);
   return record && record->mOrient;
}

ConsoleMethod(k2dPath, getRotationOffset, F32, 3, 3,
              "(object) Gets the rotation offset of object on path\n"
              "@param object Object to get path setting\n"
              "@return Returns the offset of the object.")
{
   const k2dPath::PathedObject* record = recordArg(object, argv);
   return record ? record->mRotationOffset : 0.0f;
}

ConsoleMethod(k2dPath, getLoops, S32, 3, 3,
              "(object) Gets the number of loops of the object on path\n"
              "@param object Object to get path setting\n"
              "@return Returns the number of loops of the object.")
{
   const k2dPath::PathedObject* record = recordArg(object, argv);
   // This is the configured number of loops; the running count is kept apart in mLoopCounter. -1
   // marks an object that isn't attached.
   return record ? record->mLoops : -1;
}

ConsoleMethod(k2dPath, getFollowMode, const char*, 3, 3,
              "(object) Gets the follow mode of the object on path\n"
              "@param object Object to get path setting\n"
              "@return Returns the follow mode of the object.")
{
   const k2dPath::PathedObject* record = recordArg(object, argv);
   // The fallback is the mode a new record starts with, so script can't tell an object that isn't
   // attached from one that wraps.
   return record ? k2dPath::getPathModeDescription(record->mFollowMode) : "WRAP";
}

ConsoleMethod(k2dPath, getNodeCount, S32, 2, 2,
              "() \n"
              " @return Returns the number of nodes in path")
{
   return (S32)object->getNodeCount();
}

ConsoleMethod(k2dPath, getNode, const char*, 3, 3,
              "(index) Gets the nodes position, rotation, and weight.\n"
              "@param index The index of the node to get information for.\n"
              "@return Returns the position, rotation, and weight formatted as \"pos rot weight\"")
{
   // An index outside the list doesn't fail: it gives node 0, or a node of zeros when the path has
   // none. Compare the index with getNodeCount first if the difference matters.
   const k2dPath::PathNode node = object->getNode(dAtoi(argv[2]));
   char* buffer = Con::getReturnBuffer(256);
   // Rotation comes before weight here, the reverse of the order addNode takes from script, so the
   // last two numbers must be swapped before they are passed back. A node at (10, 20) with
   // rotation 90 and weight 5 gives "10.000000 20.000000 90.000000 5.000000".
   dSprintf(buffer, 256, "%f %f %f %f", node.mPosition.x, node.mPosition.y, node.mRotation, node.mWeight);
   return buffer;
}
