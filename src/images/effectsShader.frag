#version 120
// Saturation and exposure with gamma. Alpha is never changed.
uniform sampler2D u_texture0;
uniform int saturation;
uniform float saturationValue;
uniform int exposure;
uniform float exposureValue;
uniform float exposureGamma;

void main()
{
    vec4 c = texture2D(u_texture0, gl_TexCoord[0].st);
    vec3 rgb = c.rgb;
    if (saturation == 1) {
        float intensity = dot(rgb, vec3(0.2125, 0.7154, 0.0721));
        rgb = vec3(intensity) + saturationValue * (rgb - vec3(intensity));
    }
    if (exposure == 1) {
        rgb = clamp(exposureValue * rgb, 0.0, 1.0);
        rgb = pow(rgb, vec3(1.0 / exposureGamma));
    }
    gl_FragColor = vec4(rgb, c.a);
}
