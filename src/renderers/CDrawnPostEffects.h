#pragma once

class CShaderEffect;

// The document's post-effect settings: saturation, exposure with gamma and
// the glare chain. A plain record copied by value; setters store what they
// are given, without clamping.
class CDrawnPostEffects
{
public:
    bool getIsSaturate() const { return isSaturate; }
    void setIsSaturate(bool value) { isSaturate = value; }
    float getSaturation() const { return saturation; }
    void setSaturation(float value) { saturation = value; }
    bool getIsExposure() const { return isExposure; }
    void setIsExposure(bool value) { isExposure = value; }
    float getExposureGamma() const { return exposureGamma; }
    void setExposureGamma(float value) { exposureGamma = value; }
    float getExposureValue() const { return exposureValue; }
    void setExposureValue(float value) { exposureValue = value; }
    bool getIsGlare() const { return isGlare; }
    void setIsGlare(bool value) { isGlare = value; }
    float getGlareBrightLevel() const { return glareBrightLevel; }
    void setGlareBrightLevel(float value) { glareBrightLevel = value; }
    float getGlareBlurSize() const { return glareBlurSize; }
    void setGlareBlurSize(float value) { glareBlurSize = value; }
    float getGlareMixFactor() const { return glareMixFactor; }
    void setGlareMixFactor(float value) { glareMixFactor = value; }

    // Moves the saturation and exposure settings into the effects program.
    void applySettingsToShader(CShaderEffect* shader);

private:
    bool isSaturate = false;
    float saturation = 1.0f;
    bool isExposure = false;
    float exposureGamma = 1.0f;
    float exposureValue = 1.0f;
    bool isGlare = false;
    float glareBrightLevel = 0.9f;
    float glareBlurSize = 3.0f;
    float glareMixFactor = 0.5f;
};
