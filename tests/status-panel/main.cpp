// The test classes register themselves in their files.
#include "tests/app/EditorTestMain.h"

int main(int argc, char** argv)
{
    return runEditorTests(argc, argv);
}
