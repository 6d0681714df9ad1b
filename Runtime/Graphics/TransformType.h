// Type bits of scales and of the matrices built from them: what the
// transforms compute and what the graphics device takes with a world matrix.
#pragma once

enum TransformType
{
    kNoScaleTransform = 1,
    kUniformScaleTransform = 2,
    kNonUniformScaleTransform = 4,
    kOddNegativeScaleTransform = 8,
};
