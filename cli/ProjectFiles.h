#pragma once
// The files of a web project that hold text with data in it, found by walking folders.
#include <QString>
#include <QStringList>

// Whether a walk reads the file by its name: style sheets, pages and templates, scripts, JSON,
// SVG, Markdown, e-mail and notebooks.
bool IsProjectText(const QString& AFileName);

struct TWalk {
    QStringList Files;  // in order of their paths
    QStringList Failed; // why the walk stopped short ("FOLDER: cause"); folders that may not be read are left out
};

// The project text files under AFolder (its path as given, joined with theirs): regular files
// only; folders ".git", "node_modules" (unless AWithNodeModules) and symbolically linked folders
// (no loops) skipped.
TWalk WalkFolder(const QString& AFolder, bool AWithNodeModules);
