// SPDX-License-Identifier: GPL-2.0-or-later
/* The FreeType modules of the web page's build: the pixel fonts are
   TrueType files drawn from their outlines by the smooth rasterizer. The
   other modules are compiled too but, never registered, stay out of the
   link. */
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
