/* The plain Modbus TCP client of the benchmarks: connects, reads each range given as
 * FIRST:COUNT with one read-holding-registers request, prints the number of registers read and
 * exits. Only libmodbus is used, so it shows what the bus work alone costs a process.
 *
 * Usage: bench-plain-upload HOST PORT NODE FIRST:COUNT... */

#include <modbus.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc < 5) {
        fprintf(stderr, "usage: %s HOST PORT NODE FIRST:COUNT...\n", argv[0]);
        return 2;
    }
    modbus_t* bus = modbus_new_tcp(argv[1], atoi(argv[2]));
    if (!bus || modbus_set_slave(bus, atoi(argv[3])) != 0 || modbus_connect(bus) != 0) {
        fprintf(stderr, "%s: no connection to %s:%s\n", argv[0], argv[1], argv[2]);
        if (bus)
            modbus_free(bus);
        return 1;
    }
    uint16_t values[MODBUS_MAX_READ_REGISTERS];
    long total = 0;
    int failed = 0;
    for (int i = 4; i < argc && !failed; ++i) {
        int first = 0;
        int count = 0;
        if (sscanf(argv[i], "%d:%d", &first, &count) != 2 || count < 1 ||
            count > MODBUS_MAX_READ_REGISTERS) {
            fprintf(stderr, "%s: bad range %s\n", argv[0], argv[i]);
            failed = 2;
        } else if (modbus_read_registers(bus, first, count, values) != count) {
            fprintf(stderr, "%s: read %d:%d failed: %s\n", argv[0], first, count,
                    modbus_strerror(errno));
            failed = 1;
        } else {
            total += count;
        }
    }
    modbus_close(bus);
    modbus_free(bus);
    if (!failed)
        printf("%ld\n", total);
    return failed;
}
