/*
 * Copies the saturation and exposure settings into uniforms of an effects program, each as an
 * on/off integer with its values; the glare settings are not sent from here.
 */
#include "renderers/CDrawnPostEffects.h"

#include "renderers/CShaderEffect.h"

void CDrawnPostEffects::applySettingsToShader(CShaderEffect* shader)
{
    if (!shader)
        return;
    shader->setIntUniform("u_texture0", 0);
    if (isSaturate) {
        shader->setIntUniform("saturation", 1);
        shader->setFloatUniform("saturationValue", saturation);
    } else {
        // Only the switch is cleared; saturationValue is left as it was.
        shader->setIntUniform("saturation", 0);
    }
    if (isExposure) {
        shader->setIntUniform("exposure", 1);
        shader->setFloatUniform("exposureValue", exposureValue);
        shader->setFloatUniform("exposureGamma", exposureGamma);
    } else {
        shader->setIntUniform("exposure", 0);
    }
}
