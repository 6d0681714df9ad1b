Shader "Broken" {
SubShader {
}
}
