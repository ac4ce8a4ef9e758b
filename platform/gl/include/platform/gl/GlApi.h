/*
 * Declares the OpenGL functions the renderer calls as pointers in `platform::gl` that are filled
 * at run time. Two macro lists name each function with its pointer type, and expanding them with a
 * one-line helper turns every row into an extern declaration, so a row is written once whatever is
 * made from it. `LoadGlFunctions` connects the pointers to the context through a lookup that the
 * window layer passes in. It has to succeed before anything calls through them, and the lookup
 * needs whatever context the platform requires to be current. The pointers are namespace-scope
 * variables, so the whole process shares one set of them.
 */
#pragma once
// Our own small loader: the entry points the renderer uses, fetched from the context at start-up.
// The GL ES 3 header gives the types and constants only (no prototypes), and everything used is in
// both GL ES 3.0 and desktop GL 3.3 core, so one renderer serves both.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#include <string>

// Each row pairs a pointer type from the GL header with the function's exact name, and X decides
// what becomes of the pair. The lookup returns a plain `void*`, so nothing checks that an address
// fits its type: a row with the wrong type can still compile and then call with the wrong
// arguments. A row added here becomes a requirement, since a context without that function makes
// `LoadGlFunctions` return false; one that some contexts lack belongs in the optional list. Every
// row but the last ends in a backslash, and a `//` comment inside the list would swallow the rows
// after it.
#define QUORVANE_GL_FUNCTIONS(X)                                                                                                 \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                                           \
    X(PFNGLGETERRORPROC, glGetError)                                                                                             \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                                                       \
    X(PFNGLVIEWPORTPROC, glViewport)                                                                                             \
    X(PFNGLSCISSORPROC, glScissor)                                                                                               \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                                         \
    X(PFNGLCLEARPROC, glClear)                                                                                                   \
    X(PFNGLENABLEPROC, glEnable)                                                                                                 \
    X(PFNGLDISABLEPROC, glDisable)                                                                                               \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                                                           \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                                           \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                                           \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                                           \
    X(PFNGLCOLORMASKPROC, glColorMask)                                                                                           \
    X(PFNGLCULLFACEPROC, glCullFace)                                                                                             \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                                                           \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                                                                   \
    X(PFNGLFINISHPROC, glFinish)                                                                                                 \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                                     \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                                     \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                                                   \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                                       \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                                             \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                                     \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                                                   \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                                     \
    X(PFNGLDETACHSHADERPROC, glDetachShader)                                                                                     \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                                       \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                                     \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                                           \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                                                   \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                                         \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                                           \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                                           \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                                           \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                                           \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                                             \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                                         \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                                                   \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                                         \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                                         \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                                                                   \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                                               \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                                         \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                                               \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                                               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                                       \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                                                                       \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                                         \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, glDrawArraysInstanced)                                                                       \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                                                                     \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                                                                   \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                                       \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                                                 \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                                       \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                                                   \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                                         \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                                                                   \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                                                   \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                                       \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                                                 \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                                               \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                                         \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                                               \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                                     \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                                                               \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                                                 \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                                                                             \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                                                                       \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                                                                             \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)                                                 \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)                                                                               \
    X(PFNGLDRAWBUFFERSPROC, glDrawBuffers)                                                                                       \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                                         \
    X(PFNGLREADPIXELSPROC, glReadPixels)

// Entry points only the window benchmark's fragment count uses, and immutable texture storage (GL ES
// 3 and desktop GL 4.2; left null below those, where a lookup may answer for a function the
// context does not have): a context (or a browser's GL layer) without them still draws, so they
// are fetched but not required.
#define QUORVANE_GL_OPTIONAL_FUNCTIONS(X)                                                                                        \
    X(PFNGLGENQUERIESPROC, glGenQueries)                                                                                         \
    X(PFNGLDELETEQUERIESPROC, glDeleteQueries)                                                                                   \
    X(PFNGLBEGINQUERYPROC, glBeginQuery)                                                                                         \
    X(PFNGLENDQUERYPROC, glEndQuery)                                                                                             \
    X(PFNGLGETQUERYOBJECTUIVPROC, glGetQueryObjectuiv)                                                                           \
    X(PFNGLTEXSTORAGE2DPROC, glTexStorage2D)                                                                                     \
    X(PFNGLRELEASESHADERCOMPILERPROC, glReleaseShaderCompiler)

namespace platform::gl {

// Turns one row into one declaration: `X(PFNGLCLEARPROC, glClear)` becomes `extern PFNGLCLEARPROC
// glClear;`. The semicolon is part of the helper because the rows follow each other with no
// separator, and it is also why the expansions below end without one. With `extern` every source
// file that includes this header refers to the same pointer; without it each would define its own,
// and the program would break the one-definition rule at link time. A pointer that is used
// therefore needs exactly one definition, in a single source file, with the same type as in its
// row.
#define QUORVANE_GL_DECLARE(type, name) extern type name;
// Both lists go through the same helper, so a declared pointer does not show which list it came
// from. That matters to callers: after a successful load the required ones can be called directly,
// while an optional one such as `glTexStorage2D` has to be compared with null first, because
// calling through a null pointer is undefined behaviour. The names sit in `platform::gl`, apart
// from the global functions a GL header declares when its prototypes are turned on. The helper is
// undefined right after use so that it does not leak into including files, while the two lists
// stay defined and can be expanded again with another X.
QUORVANE_GL_FUNCTIONS(QUORVANE_GL_DECLARE)
QUORVANE_GL_OPTIONAL_FUNCTIONS(QUORVANE_GL_DECLARE)
#undef QUORVANE_GL_DECLARE

using GetProcAddressFunction = void* (*)(const char* name);

// Fetches every entry point through the window layer's lookup. False, with the missing names in
// `error`, when the context lacks any of the required ones.
bool LoadGlFunctions(GetProcAddressFunction getProcAddress, std::string& error);

} // namespace platform::gl
