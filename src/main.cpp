#include "rundisplay.h"

#ifndef RADIO_SERIAL_DEVICE
#error "RADIO_SERIAL_DEVICE names port 1, the radio's serial device"
#endif

int main(int argc, char* argv[])
{
    return runDisplay(argc, argv, RADIO_SERIAL_DEVICE);
}
