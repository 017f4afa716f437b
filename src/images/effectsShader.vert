#version 120
// Full-framebuffer passes: the position goes through the fixed-function
// transform and texture coordinate set 0 is passed on.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
