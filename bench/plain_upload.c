/* The plain Modbus client of the benchmarks: connects, reads each range given as FIRST:COUNT
 * with one read-holding-registers request, prints the number of registers read and exits.
 * Only libmodbus is used, so it shows what the bus work alone costs a process.
 *
 * Usage: bench-plain-upload HOST PORT NODE FIRST:COUNT...           (Modbus TCP)
 *        bench-plain-upload --rtu DEVICE BAUD NODE FIRST:COUNT...   (RTU, 8 data bits, no
 *        parity, 2 stop bits; first the report-server-id exchange of a bus scan, as an upload
 *        makes it) */

#include <modbus.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    const int rtu = argc > 1 && strcmp(argv[1], "--rtu") == 0;
    const int first_range = rtu ? 5 : 4;
    if (argc < first_range + 1) {
        fprintf(stderr,
                "usage: %s HOST PORT NODE FIRST:COUNT...\n"
                "       %s --rtu DEVICE BAUD NODE FIRST:COUNT...\n",
                argv[0], argv[0]);
        return 2;
    }
    const char* where = argv[rtu ? 2 : 1];
    modbus_t* bus =
        rtu ? modbus_new_rtu(where, atoi(argv[3]), 'N', 8, 2) : modbus_new_tcp(where, atoi(argv[2]));
    if (!bus || modbus_set_slave(bus, atoi(argv[first_range - 1])) != 0 ||
        modbus_connect(bus) != 0) {
        fprintf(stderr, "%s: no connection to %s\n", argv[0], where);
        if (bus)
            modbus_free(bus);
        return 1;
    }
    modbus_set_response_timeout(bus, 2, 0);
    int failed = 0;
    if (rtu) {
        uint8_t identity[MODBUS_MAX_PDU_LENGTH];
        if (modbus_report_slave_id(bus, sizeof identity, identity) < 0) {
            fprintf(stderr, "%s: report server id failed: %s\n", argv[0], modbus_strerror(errno));
            failed = 1;
        }
    }
    uint16_t values[MODBUS_MAX_READ_REGISTERS];
    long total = 0;
    for (int i = first_range; i < argc && !failed; ++i) {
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
