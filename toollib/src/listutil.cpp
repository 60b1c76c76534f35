// Doubly linked list helpers of the linker and the librarian.
#include "toollib/containers.h"

void listUtil_pushFront(ListHead* list, ListNode* node) {
  if (!list || !node) return;
  node->previous = nullptr;
  node->next = list->head;
  if (list->head)
    list->head->previous = node;
  else
    list->tail = node;
  list->head = node;
}

void listUtil_pushBack(ListHead* list, ListNode* node) {
  if (!list || !node) return;
  node->next = nullptr;
  node->previous = list->tail;
  if (list->tail)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
}

void listUtil_remove(ListHead* list, ListNode* node) {
  if (!list || !node) return;
  if (node->previous)
    node->previous->next = node->next;
  else if (list->head == node)
    list->head = node->next;
  if (node->next)
    node->next->previous = node->previous;
  else if (list->tail == node)
    list->tail = node->previous;
  node->next = node->previous = nullptr;
}

ListNode* listUtil_next(const ListHead* list, const ListNode* node) {
  if (node) return node->next;
  return list ? list->head : nullptr;
}
