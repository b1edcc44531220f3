// The texture cache's console functions with no textures held: results and
// argument checks.

echo(clearTextureHolds());
setOpenGLMipReduction(3);
setOpenGLMipReduction();
setOpenGLAnisotropy(1, 2);
flushTextureCache(1);
setOpenGLTextureCompressionHint("gl_nicest");
setOpenGLMipReduction(0);
echo(clearTextureHolds() + 1);
