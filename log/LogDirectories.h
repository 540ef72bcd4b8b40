#pragma once

// Makes the directory named by the text before each separator ('\' or '/') of `path`;
// failures (a directory that exists, a drive prefix) are ignored. The last component is left
// alone. `path` is restored before return.
void CreateDirectoriesAlong(char* path);
