#include "engine/app/app.h"

int main(int argc, char** argv) { return eng::app::run(argc, argv, "Room Escape"); }
