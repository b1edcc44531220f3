#ifndef _KORVANE_PLATFORMGL_H_
#define _KORVANE_PLATFORMGL_H_

// What the GL context can do, probed when the display device activates:
// the shared capability record read by the texture manager and the shape
// renderer.

#include <GLES/gl.h>
#include "platform/types.h"

struct GLState
{
   bool suppARBMultitexture;
   bool suppEXTblendcolor;
   bool suppEXTblendminmax;
   bool suppPackedPixels;
   bool suppTexEnvAdd;
   bool suppLockedArrays;
   bool suppTextureEnvCombine;
   bool suppVertexArrayRange;
   bool suppFogCoord;
   bool suppEdgeClamp;
   bool suppTextureCompression;
   bool suppS3TC;
   bool suppFXT1;
   bool suppTexAnisotropic;
   bool suppPalettedTexture;
   bool suppVertexBuffer;
   bool suppSwapInterval;
   U32 maxFSAASamples;
   /// Set to 3 by the shape renderer while it draws a shape, else 0.
   U32 triCount;
   F32 maxAnisotropy;
   U32 maxTextureUnits;
   /// Linux: the extension string names "GL_IMG_texture_compression_pvrtc".
   bool suppPVRTC;
};

extern GLState gGLState;
/// Samples of full-screen antialiasing the 2D drawing calls use.
extern S32 gFSAASamples;

/// Probes the current context into gGLState, prints what it found and sets
/// the capability console variables.
void getGLCapabilities();
/// Vertex buffers do not exist here: does nothing.
void glFillVertexBufferEXT(GLint handle, GLint first, GLint count, void* data);

#endif
