#version 120
// Passes the second texture through unchanged.
uniform sampler2D u_texture1;

void main()
{
    gl_FragColor = texture2D(u_texture1, gl_TexCoord[0].st);
}
