#version 120
// A fixed blur over the four diagonal neighbours of a 1920 x 1080 picture.
uniform sampler2D u_texture0;

void main()
{
    vec2 texel = vec2(1.0 / 1920.0, 1.0 / 1080.0);
    vec2 uv = gl_TexCoord[0].st;
    vec4 sum = texture2D(u_texture0, uv + vec2(-texel.x, -texel.y))
             + texture2D(u_texture0, uv + vec2(texel.x, -texel.y))
             + texture2D(u_texture0, uv + vec2(-texel.x, texel.y))
             + texture2D(u_texture0, uv + vec2(texel.x, texel.y));
    gl_FragColor = sum * 0.25;
}
