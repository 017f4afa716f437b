#version 120
// Anti-aliasing pass: besides the position and texture coordinate, the
// coordinates of the four diagonal neighbours.
uniform float www;
uniform float hhh;

varying vec2 v_rgbNW;
varying vec2 v_rgbNE;
varying vec2 v_rgbSW;
varying vec2 v_rgbSE;

void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    vec2 resolution = vec2(www, hhh);
    vec2 p = gl_MultiTexCoord0.st * resolution;
    v_rgbNW = (p + vec2(-1.0, -1.0)) / resolution;
    v_rgbNE = (p + vec2(1.0, -1.0)) / resolution;
    v_rgbSW = (p + vec2(-1.0, 1.0)) / resolution;
    v_rgbSE = (p + vec2(1.0, 1.0)) / resolution;
}
