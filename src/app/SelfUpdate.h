#pragma once

#include <QString>

// Self-update of a suite tree (EXE, DAT, LOG) from a published release of
// the same shape. Paths take "/" or "\". The default target root is the
// suite folder that holds the program's EXE folder.
//
// A copied file gets its source's modification time, so a run over an
// unchanged release copies nothing (times compare in whole seconds). Each
// copy is written to a temporary file in the target folder and renamed over
// the old file: a program running from the tree keeps its old file, and a
// failed copy leaves the old file whole and no temporary file behind.
// Hidden files (names beginning with ".") are not part of a release.

// Copies S/EXE to T/EXE and S/DAT to T/DAT where they differ, creating T's
// folders. A root ("/", "", "X:") as S or T is refused with a box.
void UpdateAP(const QString& sourceRoot, const QString& targetRoot = {});

// Copies every plain file of the source folder whose modification time
// differs from the target's, except the running program's own file. Logs
// "ADDNEW:" or "UPDATE:" and the target path per copy. The first error is
// reported under "UpdateDirFiles" and gives false; the files copied before it
// stay copied.
bool UpdateDirFiles(const QString& sourceFolder, const QString& targetFolder);

// Copies the files of one folder into T/EXE (executables and names ending in
// "EXE", any case) or T/DAT (the rest) when the source is later than the
// target, logging every file looked at. Never reports.
void UpdateEXE(const QString& sourceFolder, const QString& targetRoot = {});

// Creates every missing level of the folder path; true when it exists at the
// end. A drive part ("C:") is passed over, as on the original platform.
bool MakePath(const QString& path);
