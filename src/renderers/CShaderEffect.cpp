/*
 * Builds a GLSL program from two source files and wraps its use: loading, making it current,
 * setting uniforms and deleting it. The ready flag links these steps, as it is set only when both
 * compiles and the link succeed, and start and the uniform setters consult it. Uniforms go to
 * whichever program is current, so setters belong between start and stop. The GL functions are
 * borrowed, not owned, and the object's GL calls, including those of its destructor, need the
 * context current.
 */
#include "renderers/CShaderEffect.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QGLFunctions>

namespace {

QByteArray readSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning("CShaderEffect: cannot read the shader \"%s\"", qPrintable(path));
        // The empty text is passed on to the compiler like any other source; the warning above is
        // what names the path.
        return QByteArray();
    }
    // One byte per character for the compiler; characters beyond Latin-1, for example in shader
    // comments, do not survive the conversion.
    return QString::fromUtf8(file.readAll()).toLatin1();
}

// The source with `defines` after its #version line, which must open it,
// or before everything when it has none.
QByteArray withDefines(QByteArray source, QByteArray defines)
{
    if (defines.isEmpty())
        return source;
    // Without a final newline the last define would run into the shader line that follows it.
    if (!defines.endsWith('\n'))
        defines += '\n';
    // GLSL wants #version ahead of other code, so defines may come first only when there is none.
    if (!source.startsWith("#version"))
        return defines + source;
    const int newline = source.indexOf('\n');
    if (newline < 0)
        return source + '\n' + defines;
    // For "#version 120" and a newline, the newline is at index 12 and the defines go in at 13,
    // the start of the second line.
    return source.insert(newline + 1, defines);
}

void compile(QGLFunctions* gl, GLuint shader, const QByteArray& source)
{
    const char* text = source.constData();
    const GLint length = GLint(source.size());
    // The length is passed explicitly, so GL does not look for a terminator. GL copies the text,
    // so the source need not outlive the call.
    gl->glShaderSource(shader, 1, &text, &length);
    gl->glCompileShader(shader);
}

// The driver's compile log of a shader that failed, or an empty text.
QByteArray compileError(QGLFunctions* gl, GLuint shader)
{
    GLint status = GL_FALSE;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE)
        return QByteArray();
    GLint length = 0;
    gl->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so the buffer is valid even if the driver reports a log length of 0.
    QByteArray log(qMax(length, 1), '\0');
    GLsizei written = 0;
    gl->glGetShaderInfoLog(shader, log.size(), &written, log.data());
    log.truncate(qMax(written, 0));
    // Callers read an empty result as success, so a failure without a log must still return some
    // text.
    return log.isEmpty() ? QByteArray("no log") : log;
}

} // namespace

CShaderEffect::CShaderEffect(QGLFunctions* functions) : glFunctions(functions) {}

CShaderEffect::~CShaderEffect()
{
    deleteProgram();
}

void CShaderEffect::deleteProgram()
{
    if (!glFunctions || programId == 0)
        return;
    qDebug() << "CShaderEffect::unloadShader() 1";
    // The shaders are still attached, so GL only marks them here and frees them when the program
    // goes.
    glFunctions->glDeleteShader(vertexShaderId);
    qDebug() << "CShaderEffect::unloadShader() 2";
    glFunctions->glDeleteShader(fragmentShaderId);
    qDebug() << "CShaderEffect::unloadShader() 3";
    glFunctions->glDeleteProgram(programId);
}

bool CShaderEffect::loadShader(QString vertexPath, QString fragmentPath, const QByteArray& fragmentDefines)
{
    if (!glFunctions) {
        qWarning("CShaderEffect: no GL functions to build \"%s\" with", qPrintable(fragmentPath));
        return true;
    }
    const QByteArray fragmentSource = withDefines(readSource(fragmentPath), fragmentDefines);
    const QByteArray vertexSource = readSource(vertexPath);

    vertexShaderId = glFunctions->glCreateShader(GL_VERTEX_SHADER);
    fragmentShaderId = glFunctions->glCreateShader(GL_FRAGMENT_SHADER);
    programId = glFunctions->glCreateProgram();
    compile(glFunctions, vertexShaderId, vertexSource);
    compile(glFunctions, fragmentShaderId, fragmentSource);

    // Collected instead of returning at the first error, so one run reports the problems of both
    // shaders and of the link.
    bool failed = false;
    const QByteArray vertexLog = compileError(glFunctions, vertexShaderId);
    if (!vertexLog.isEmpty()) {
        qWarning("VertexShader ERROR: [%s]\n", vertexLog.constData());
        failed = true;
    }
    const QByteArray fragmentLog = compileError(glFunctions, fragmentShaderId);
    if (!fragmentLog.isEmpty()) {
        qWarning("FragShader ERROR: [%s]\n", fragmentLog.constData());
        failed = true;
    }

    glFunctions->glAttachShader(programId, vertexShaderId);
    glFunctions->glAttachShader(programId, fragmentShaderId);
    glFunctions->glLinkProgram(programId);
    GLint linked = GL_FALSE;
    glFunctions->glGetProgramiv(programId, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        glFunctions->glGetProgramiv(programId, GL_INFO_LOG_LENGTH, &length);
        QByteArray log(qMax(length, 1), '\0');
        GLsizei written = 0;
        glFunctions->glGetProgramInfoLog(programId, log.size(), &written, log.data());
        log.truncate(qMax(written, 0));
        qWarning("ShaderProgram LINK ERROR: [%s]\n", log.constData());
        failed = true;
    }
    // A failed program keeps its id, which lets deleteProgram free its objects later; this flag
    // alone decides whether it is used.
    ready = !failed;
    if (!ready)
        qWarning("CShaderEffect: \"%s\" is left out; its pass draws the picture unchanged",
                 qPrintable(fragmentPath));
    // Makes the new program current once and then leaves none current. It has to follow the line
    // that sets ready, which start reads.
    start();
    stop();
    return failed;
}

bool CShaderEffect::unloadShader()
{
    deleteProgram();
    // From here start selects program 0 and uniform lookups give -1, so the object can still be
    // called.
    ready = false;
    return true;
}

void CShaderEffect::start()
{
    if (!glFunctions)
        return;
    glFunctions->glUseProgram(ready ? programId : 0);
}

void CShaderEffect::stop()
{
    if (glFunctions)
        glFunctions->glUseProgram(0);
}

int CShaderEffect::uniformLocation(const QString& name) const
{
    if (!ready)
        return -1;
    return glFunctions->glGetUniformLocation(programId, name.toLocal8Bit().constData());
}

void CShaderEffect::setTextureUniform(QString name, unsigned int unit, unsigned int texture)
{
    if (!glFunctions)
        return;
    glFunctions->glActiveTexture(GL_TEXTURE0 + unit);
    // Bound even when the program is not ready or lacks the sampler, so a pass drawn without a
    // program still finds its texture.
    glBindTexture(GL_TEXTURE_2D, texture);
    const int location = uniformLocation(name);
    if (location >= 0)
        glFunctions->glUniform1i(location, int(unit));
}

void CShaderEffect::setIntUniform(QString name, int value)
{
    const int location = uniformLocation(name);
    if (location >= 0)
        glFunctions->glUniform1i(location, value);
}

void CShaderEffect::setFloatUniform(QString name, float value)
{
    const int location = uniformLocation(name);
    if (location >= 0)
        glFunctions->glUniform1f(location, value);
}

void CShaderEffect::setVec4Uniform(QString name, float x, float y, float z, float w)
{
    const int location = uniformLocation(name);
    if (location >= 0)
        glFunctions->glUniform4f(location, x, y, z, w);
}
