#version 120
// Radial blur of the glare chain. The target has the picture's size, so the
// sampling centre is the fragment's own window position. Samples are taken
// on 37 rays (the last one a whole turn on, repeating the first) at 8 steps
// out to `ammount` pixels; the centre texel itself is not sampled.
uniform sampler2D u_texture0;
uniform float ammount;
uniform float www;
uniform float hhh;

const float TWO_PI = 6.28318530718;
const int DIRECTIONS = 37;
const int STEPS = 8;

void main()
{
    vec2 size = vec2(www, hhh);
    vec2 centre = gl_FragCoord.xy / size;
    vec2 reach = vec2(ammount / www, ammount / hhh);
    float delta = TWO_PI / 36.0;

    vec3 colour = vec3(0.0);
    float weight = 0.0;
    float alpha = 0.0;
    for (int k = 0; k < DIRECTIONS; ++k) {
        float d = float(k) * delta;
        vec2 direction = vec2(cos(d), sin(d)) * reach;
        for (int s = 1; s <= STEPS; ++s) {
            vec4 tap = texture2D(u_texture0, centre + direction * (float(s) / 8.0));
            if (tap.a > 0.001) {
                colour += tap.rgb * tap.a;
                weight += tap.a;
            } else {
                weight += 0.5;
            }
            alpha += tap.a;
        }
    }
    if (weight > 0.0) {
        colour /= weight;
        alpha /= 273.0;
    }
    gl_FragColor = vec4(colour, alpha);
}
