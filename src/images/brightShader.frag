#version 120
// Bright pass of the glare chain: keeps the pixels brighter than the
// threshold, opaque; everything else becomes transparent white.
uniform sampler2D u_texture0;
uniform float threshold;

void main()
{
    vec4 c = texture2D(u_texture0, gl_TexCoord[0].st);
    float luminance = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    if (luminance > threshold)
        gl_FragColor = vec4(c.rgb, 1.0);
    else
        gl_FragColor = vec4(1.0, 1.0, 1.0, 0.0);
}
