/* The DOS executable: an MZ image with no relocations.
 *
 *   file offset 0    MZ header, 32 bytes, written here from the symbols below
 *   file offset 32   far data (.fardata), linked at address 0 of its own,
 *                    each object on a paragraph; the pictures live here
 *   after it         the program's one 64 KiB segment, linked at address 0:
 *                    code, constants, data, the data area (the file's
 *                    last bytes), then (not in the file) its room to
 *                    grow, the bss, the interrupt stack and the main stack
 *
 * The data area (assets/data_area.h) is what a group replaces: the linker
 * writes an empty one, and the kit's writer (kit/exe_writer.h) puts the real
 * one in its place and mends the header's sizes. The bss starts at the fixed
 * offset BSS_AT, so that nothing but the file's length and its minimum
 * allocation changes with the area's size.
 *
 * DOS loads everything after the header at the load segment, so our segment
 * is the load segment + __far_paragraphs; the header makes CS = SS = it.
 * pc::farAddress finds the far data again from CS at run time.
 */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

MAIN_STACK_BYTES = 4096;
BSS_AT = 0xC000;

SECTIONS
{
    .mzheader 0 : AT(0)
    {
        SHORT(0x5A4D)                       /* "MZ" */
        SHORT(__file_bytes % 512)           /* bytes in the last page */
        SHORT((__file_bytes + 511) / 512)   /* pages of 512 bytes */
        SHORT(0)                            /* relocation entries */
        SHORT(2)                            /* header paragraphs */
        SHORT(__extra_paragraphs)           /* minimum allocation */
        SHORT(__extra_paragraphs)           /* maximum: no more, so that DOS memory stays free */
        SHORT(__far_paragraphs)             /* SS, relative to the load segment */
        SHORT(__stack_top)                  /* SP */
        SHORT(0)                            /* checksum */
        SHORT(_start)                       /* IP */
        SHORT(__far_paragraphs)             /* CS, relative to the load segment */
        SHORT(0x1C)                         /* relocation table (empty) */
        SHORT(0)                            /* overlay */
        LONG(0)
    }

    .fardata 0 : AT(32)
    {
        *(.fardata .fardata.*)
        . = ALIGN(16);
    }
    __far_paragraphs = SIZEOF(.fardata) / 16;

    /* One output section for everything loaded into our segment: separate
       ones would each align their load address on their own, and the file
       offset of (say) the constants would drift from their address. */
    .image 0 : AT(32 + SIZEOF(.fardata))
    {
        KEEP(*(.text.start))
        *(.text .text.*)
        *(.rodata .rodata.*)
        *(.data .data.*)
    }

    /* The empty data area: its header alone (magic, room, bytes in use). */
    .dataarea . : AT(32 + SIZEOF(.fardata) + ADDR(.dataarea))
    {
        __data_area = .;
        SHORT(0x4B49)
        SHORT(__data_area_room)
        SHORT(6)
    }
    __image_end = .;
    __file_bytes = 32 + SIZEOF(.fardata) + __image_end;
    __data_area_room = BSS_AT - __data_area;
    ASSERT(__image_end <= BSS_AT, "the program's code and data run into its bss at BSS_AT")

    .bss BSS_AT (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    .stack (NOLOAD) :
    {
        *(.stack)
        . = ALIGN(16);
        . += MAIN_STACK_BYTES;
    }
    __stack_top = .;
    __extra_paragraphs = (__stack_top + 15) / 16 - (__image_end + 15) / 16;

    /* Nothing here runs static constructors: the program must have none
       (its globals are constants, or zero at start like everything in bss). */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    ASSERT(SIZEOF(.init_array) == 0, "the DOS build has no static constructors")

    /* Tables of position-independent or dynamically linked code: the program
       is neither. The linker makes them, empty, all the same. */
    .got : { *(.got .got.plt .igot.plt .plt .iplt) }
    ASSERT(SIZEOF(.got) == 0, "the DOS build has no global offset table")

    /* Every other input section is an error (--orphan-handling=error): an
       unplaced section would sit in the file where no code expects it. */
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) *(.rel.*) }
}

/* The stack's top must stay an offset: ESP = 10000h would be past the limit. */
ASSERT(__stack_top < 0x10000, "the program's segment (code, data, bss, stacks) outgrows 64 KiB")
