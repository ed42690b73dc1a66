// vlwp_echo_cgi: a CGI that reads its request body and answers a fixed small SOAP reply
// at once: the floor against which the benchmark measures the service's round trips.
#include <cstdio>
#include <string>
#include <unistd.h>

int main() {
    char buffer[65536];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Envelope/>";
    std::printf("Status: 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: %zu\r\n\r\n%s",
                xml.size(), xml.c_str());
    return 0;
}
