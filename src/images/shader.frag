#version 120
// Anti-aliasing of the low rendering profile: the five-sample reduced form
// of fast approximate anti-aliasing. Built with SOFTEN defined (exports),
// the result is then pulled towards the four direct neighbours by
// `blurFactor`; the canvas's program leaves those four samples out, which
// the software rasteriser would take whatever the factor. The pixel's
// alpha is kept exactly.
uniform sampler2D u_texture0;
uniform float www;
uniform float hhh;
#ifdef SOFTEN
uniform float blurFactor;
#endif

varying vec2 v_rgbNW;
varying vec2 v_rgbNE;
varying vec2 v_rgbSW;
varying vec2 v_rgbSE;

const float REDUCE_MUL = 1.0 / 8.0;
const float REDUCE_MIN = 1.0 / 128.0;
const float SPAN_MAX = 8.0;

void main()
{
    vec2 uv = gl_TexCoord[0].st;
    vec2 resolution = vec2(www, hhh);
    vec2 texel = 1.0 / resolution;
    vec4 centre = texture2D(u_texture0, uv);

    vec3 luma = vec3(0.299, 0.587, 0.114);
    float lumaNW = dot(texture2D(u_texture0, v_rgbNW).rgb, luma);
    float lumaNE = dot(texture2D(u_texture0, v_rgbNE).rgb, luma);
    float lumaSW = dot(texture2D(u_texture0, v_rgbSW).rgb, luma);
    float lumaSE = dot(texture2D(u_texture0, v_rgbSE).rgb, luma);
    float lumaM = dot(centre.rgb, luma);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));

    vec2 dir;
    dir.x = -((lumaNW + lumaNE) - (lumaSW + lumaSE));
    dir.y = ((lumaNW + lumaSW) - (lumaNE + lumaSE));
    float dirReduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * (0.25 * REDUCE_MUL), REDUCE_MIN);
    float rcpDirMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + dirReduce);
    dir = clamp(dir * rcpDirMin, vec2(-SPAN_MAX), vec2(SPAN_MAX)) * texel;

    vec3 rgbA = 0.5 * (texture2D(u_texture0, uv + dir * (1.0 / 3.0 - 0.5)).rgb
                     + texture2D(u_texture0, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 rgbB = rgbA * 0.5 + 0.25 * (texture2D(u_texture0, uv + dir * -0.5).rgb
                                   + texture2D(u_texture0, uv + dir * 0.5).rgb);
    float lumaB = dot(rgbB, luma);
    vec3 result = (lumaB < lumaMin || lumaB > lumaMax) ? rgbA : rgbB;

#ifdef SOFTEN
    if (blurFactor > 0.0) {
        result += blurFactor * (texture2D(u_texture0, uv + vec2(texel.x, 0.0)).rgb - result);
        result += blurFactor * (texture2D(u_texture0, uv + vec2(-texel.x, 0.0)).rgb - result);
        result += blurFactor * (texture2D(u_texture0, uv + vec2(0.0, -texel.y)).rgb - result);
        result += blurFactor * (texture2D(u_texture0, uv + vec2(0.0, texel.y)).rgb - result);
    }
#endif
    gl_FragColor = vec4(result, centre.a);
}
