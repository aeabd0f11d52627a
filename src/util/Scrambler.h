#pragma once

#include <QString>

// The string scrambler shared by the suite's programs.

// Combines each character's code-page code with the code of the next key
// character (repeating the key) by exclusive-or. Applying it twice with the
// same key gives the text back for every ASCII text. An empty key gives "".
QString Encrypt(const QString& text, const QString& key);

// The text scrambled with ScramblerKey(), written as HexOut writes it.
QString ScramblePwd(const QString& text);

// The key that every program of the suite scrambles stored passwords with.
QString ScramblerKey();
// An empty key restores the built-in one.
void SetScramblerKey(const QString& key);

// Two upper-case hexadecimal digits per stored byte of the text, low byte of
// each UTF-16 unit first ("A" gives "4100").
QString HexOut(const QString& text);
