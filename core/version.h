// The program's version and the source revision it was built from, as --version prints them.
#pragma once

// "4.1"
const char* brinemere_version();
// What `git describe` said of the checkout when the build was configured, or "unknown".
const char* brinemere_source_revision();
// "Brinemere 4.1 (source cf1b87c)": the line --version prints after the program's name.
const char* brinemere_version_line();
