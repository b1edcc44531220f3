#ifndef _KORVANE_PLATFORMGL_H_
#define _KORVANE_PLATFORMGL_H_

// What the GL context can do, probed when the display device activates:
// the shared capability record read by the texture manager and the shape
// renderer.

#include <GLES/gl.h>
#include <GLES/glext.h>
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


//---------------------------------------------------------------------------
// Desktop GL over OpenGL ES 1.1
//
// The engine's drawing code is written against desktop GL 1.x. These calls
// supply what OpenGL ES lacks: immediate-mode primitives gathered into a
// vertex array, software matrix stacks for the three standard modes,
// gluOrtho2D and a few calls under their desktop names. Every forwarding
// call checks glGetError afterwards and prints "OpenGL error 0x%04X in %s"
// with its own name; errors never change what happens. They have C++
// linkage, so they can never meet a desktop GL library's symbols.

#ifndef GL_QUADS
#define GL_QUADS 0x0007
#endif
#ifndef GL_QUAD_STRIP
#define GL_QUAD_STRIP 0x0008
#endif
#ifndef GL_POLYGON
#define GL_POLYGON 0x0009
#endif
#ifndef GL_CLAMP
#define GL_CLAMP 0x2900
#endif
#ifndef GL_LINE
#define GL_LINE 0x1B01
#endif
#ifndef GL_FILL
#define GL_FILL 0x1B02
#endif

void glBegin(GLenum mode);
void glEnd();
void glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void glVertex2f(GLfloat x, GLfloat y);
void glVertex2fv(const GLfloat* v);
void gluOrtho2D(GLfloat left, GLfloat right, GLfloat bottom, GLfloat top);
/// Each component is divided by 32767.
void glColor3i(GLint r, GLint g, GLint b);
void glColor4fv(const GLfloat* c);
void glActiveTextureARB(GLenum unit);
void glClientActiveTextureARB(GLenum unit);
/// Only checks for a pending error.
void glReadBuffer(GLenum mode);
// No OpenGL ES counterpart: these do nothing at all.
void glPolygonMode(GLenum face, GLenum mode);
void glLockArraysEXT(GLint first, GLsizei count);
void glUnlockArraysEXT();
void glTexGeni(GLenum coord, GLenum name, GLint value);
void glTexGenfv(GLenum coord, GLenum name, const GLfloat* values);

/// Selects the matrix mode; all engine code changes modes through this.
void iPhoneGLMatrixMode(GLenum mode);
/// Saves the current matrix of the mode on its own 16-deep stack (model-
/// view, projection, texture); a push on a full stack is dropped. Other
/// modes use GL's own stack.
void iPhoneGLPushMatrix();
/// Restores the last saved matrix of the mode; nothing when none is saved.
void iPhoneGLPopMatrix();

namespace GLCompat
{
enum : U32
{
   MatrixStackDepth = 16
};
/// Bytes held by the immediate-mode vertex array (0 before the first vertex).
U32 getVertexArrayBytes();
/// Saved matrices of a standard mode's stack (0 for other modes).
U32 getStackDepth(GLenum mode);
}

#endif
