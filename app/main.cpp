#include "QuillonApp.h"

int main(int argc, char** argv)
{
    CQuillonApp application(argc, argv);
    if (!application.startUp())
        return 1;
    return application.exec();
}
