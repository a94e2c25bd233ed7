#pragma once

#include <QString>

// The one gateway to the desktop: hands a file path, a web address or a mail
// link to the user's default application.
class TMisc {
public:
    // Enclosing double quotes are removed first. The argument reaches xdg-open as
    // one program argument, never through a shell. Returns at once; nothing is
    // reported when nothing can open it.
    static void Open(const QString &argument);
};
