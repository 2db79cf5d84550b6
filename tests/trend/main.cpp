/*
 * Leaves the whole run to runAll(), whose result becomes the exit code.
 */
#include "WidgetTestSupport.h"

int main(int argc, char** argv)
{
    return WidgetTest::runAll(argc, argv);
}
