/* A small program to try the comment kinds on. */
#include <stdio.h>

static int square(int n) {
    return n * n;
}

static int sum_of_squares(int limit) {
    int total = 0;
    for (int i = 1; i <= limit; ++i)
        total += square(i);
    return total;
}

int main(void) {
    printf("debug: starting\n");
    printf("%d\n", sum_of_squares(10));
    return 0;
}
