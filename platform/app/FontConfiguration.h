#pragma once

using FcConfig = struct _FcConfig;

namespace platform {

// The user's font configuration, read as fontconfig reads it when it starts on its own (the
// same fonts.conf, FONTCONFIG_FILE and FONTCONFIG_PATH, the same included files and font
// caches), less the descriptions of the unused rule templates (conf.avail) that fontconfig
// 2.14 also parses at every start: no font choice comes from them, and they were a third of
// the program's font set-up. Null when the configuration cannot be read that way; the caller
// owns the result.
FcConfig* readUserFontConfiguration();

// Makes that configuration fontconfig's current one, before anything else in the program has
// asked fontconfig for a font. When it cannot be read (or fontconfig's debug output is asked
// for, which its own start sets up), nothing is done and fontconfig starts on its own at the
// first font, as before.
void startFontConfiguration();

} // namespace platform
