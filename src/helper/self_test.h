#pragma once

namespace TarnAPI {

/// The offline self-test: fixed checks of the payload, answer parsing, key source and
/// multipart body, and a real no-overwrite write in the temporary folder. Sends nothing and
/// reads no key file; fails with the name of the first failing check.
void selfTest();

}  // namespace TarnAPI
