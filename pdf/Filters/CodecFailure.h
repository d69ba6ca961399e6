#pragma once

namespace PDF {

// Logs the exception in flight as codecs report their failures: "Exception: %s"
// with its full text, or "Unknown Exception.". Only valid inside a catch
// block; the codec then throws "Decode exception" or "Encode exception".
void LogCodecFailure();

} // namespace PDF
