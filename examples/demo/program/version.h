/* The demo product's version, shared by its program, its library and their resources. */
#ifndef KVDEMO_VERSION_H
#define KVDEMO_VERSION_H

#define KVDEMO_VERSION 1, 0, 3, 17
#define KVDEMO_VERSION_TEXT "1.0.3.17"

#endif
