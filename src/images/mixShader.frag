#version 120
// Adds the second picture, weighted by the mix factor, over the first.
uniform sampler2D u_texture0;
uniform sampler2D u_texture1;
uniform float mixfactor;

void main()
{
    vec4 c1 = texture2D(u_texture0, gl_TexCoord[0].st);
    vec4 c2 = texture2D(u_texture1, gl_TexCoord[0].st);
    float a = clamp(c1.a + c2.a * mixfactor, 0.0, 1.0);
    vec3 c = c1.rgb * c1.a + c2.rgb * c2.a * mixfactor;
    if (a > 0.0)
        c /= a;
    gl_FragColor = vec4(c, a);
}
