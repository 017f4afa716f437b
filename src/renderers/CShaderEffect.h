#pragma once

#include <QString>

#include <qgl.h>

class QGLFunctions;

// One GLSL program made of a vertex and a fragment shader read from the
// compiled-in resources, run as a full-framebuffer pass over a painter's
// picture. A program whose shaders fail to compile or link is reported in the
// log and left out: `start` then makes no program current, so the pass draws
// its input unchanged instead of failing.
class CShaderEffect
{
public:
    explicit CShaderEffect(QGLFunctions* functions);
    virtual ~CShaderEffect();

    CShaderEffect(const CShaderEffect&) = delete;
    CShaderEffect& operator=(const CShaderEffect&) = delete;

    // Returns true when either shader failed to compile (or the program
    // failed to link), false when the program is ready. `fragmentDefines`
    // (lines of "#define NAME") go after the fragment shader's #version line.
    bool loadShader(QString vertexPath, QString fragmentPath, const QByteArray& fragmentDefines = QByteArray());
    bool unloadShader();

    void start();
    void stop();

    // Binds the texture on the given unit (which stays active) and points the
    // sampler at that unit.
    void setTextureUniform(QString name, unsigned int unit, unsigned int texture);
    void setIntUniform(QString name, int value);
    void setFloatUniform(QString name, float value);
    void setVec4Uniform(QString name, float x, float y, float z, float w);

    bool isReady() const { return ready; }

private:
    int uniformLocation(const QString& name) const;
    void deleteProgram();

    QGLFunctions* glFunctions = nullptr;
    GLuint programId = 0;
    GLuint vertexShaderId = 0;
    GLuint fragmentShaderId = 0;
    bool ready = false;
};
